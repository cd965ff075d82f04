#!/usr/bin/env python3
"""Fails on an include or a link that points up or sideways between the libraries.

The code is a house of floors: a library may include its own headers and those of the
libraries listed beside it below, never one above or beside it, and links the same way.
Usage: check-layers.py [ROOT] (default: the repository this script lives in).

Includes are resolved as the compiler resolves them: a quoted include first beside the file
that includes it, then in the build's include folders; an include in angle brackets in the
include folders alone, and one found in none of them is a system header. The include folders
are read from the CMakeLists of the top folder and of the libraries (include_directories and
target_include_directories naming folders of the tree), not from a build, so the check runs
before the first build (make test runs it first). A quoted include that names no file yet
counts as the path it names, from the top folder (or from its own folder for "./", "../").

The links are compared with the same table: target_link_libraries of every target made in a
library's folder may name only libraries of the floors that library may use; the libraries
free of widgets link no widget library; a library of another folder that no include of the
linking library needs is not linked (it comes through the library that needs it, if at all);
and a folder names each library of another folder once (no library linked twice). A target
compiles only sources of its own library: another library's it links.
"""
import os
import re
import sys

# library folder -> the libraries it may include and link besides itself
MAY_USE = {
    "platform": [],
    "platform/widgets": ["platform"],
    "pdf": [],
    "updater/core": [],
    "ui": ["platform/widgets", "platform"],
    "ui/web": ["ui", "platform/widgets", "platform"],
    "app/core": ["platform"],
    "service/core": ["platform", "app/core", "updater/core"],
    "projects/core": ["platform", "app/core", "service/core"],
    "scan": ["ui", "ui/web", "platform/widgets", "platform"],
    "output": ["ui", "ui/web", "service/core", "app/core", "pdf", "platform/widgets", "platform"],
    "service": ["output", "scan", "ui", "ui/web", "service/core", "app/core", "platform/widgets", "platform"],
    "projects": ["output", "scan", "ui", "ui/web", "projects/core", "app/core", "platform/widgets", "platform"],
    "app": ["service", "projects", "output", "scan", "ui", "ui/web", "pdf", "updater/core",
            "service/core", "projects/core", "app/core", "platform/widgets", "platform"],
    # Refreno takes the program's single-instance name from the platform base's header, which is
    # inline so that Refreno links no platform library (nor the program's pictures in it).
    "updater": ["updater/core", "platform"],
    "tools/devserver": ["service/core", "app/core", "updater/core", "platform"],
    # The wall painter paints with the program's painting library.
    "tools/textures": ["app/core", "platform"],
}

# The libraries whose builds link no widget library, and those that link no Qt at all.
WIDGET_FREE = {"platform", "app/core", "service/core", "projects/core", "updater/core", "pdf", "updater",
               "tools/devserver", "tools/textures"}
NO_QT = {"pdf", "updater/core"}
WIDGET_LIBRARIES = {"Qt6::Widgets", "Qt6::PrintSupport", "Qt6::WebEngineWidgets", "Qt6::WebEngineCore",
                    "Qt6::OpenGLWidgets", "PkgConfig::CANBERRA"}

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".c", ".in")
TARGET_KEYWORDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "EXCLUDE_FROM_ALL", "WIN32", "MACOSX_BUNDLE"}
GLOB_KEYWORDS = {"CONFIGURE_DEPENDS", "FOLLOW_SYMLINKS", "LIST_DIRECTORIES", "RELATIVE"}
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}
INCLUDE_KEYWORDS = {"SYSTEM", "BEFORE", "AFTER", "PUBLIC", "PRIVATE", "INTERFACE"}


def library_of(path):
    """The library a repository path belongs to: the longest folder of MAY_USE it lies in."""
    best = None
    for lib in MAY_USE:
        if path == lib or path.startswith(lib + "/"):
            if best is None or len(lib) > len(best):
                best = lib
    return best


def inside(path):
    """A normalised repository path, or None when it leaves the tree."""
    path = os.path.normpath(path).replace(os.sep, "/")
    if path == ".." or path.startswith("../") or os.path.isabs(path):
        return None
    return path


# ---------------------------------------------------------------------------------------------
# CMake, as far as the check needs it: commands with their arguments and lines, foreach loops
# unrolled, ${VAR} of the loops and of set() replaced.

def cmake_commands(text):
    """(name, arguments, line) of each command of a CMakeLists text."""
    commands = []
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c == "#":
            while i < n and text[i] != "\n":
                i += 1
        elif c.isalpha() or c == "_":
            start = i
            while i < n and (text[i].isalnum() or text[i] == "_"):
                i += 1
            name = text[start:i].lower()
            j = i
            while j < n and text[j] in " \t":
                j += 1
            if j >= n or text[j] != "(":
                continue
            i = j + 1
            args, current, depth, quoted, at = [], [], 0, False, line
            while i < n:
                c = text[i]
                if c == "\n":
                    line += 1
                if quoted:
                    if c == "\\" and i + 1 < n:
                        current.append(text[i:i + 2])
                        i += 2
                        continue
                    if c == '"':
                        quoted = False
                    else:
                        current.append(c)
                elif c == '"':
                    quoted = True
                    current.append("")  # an empty quoted argument is still an argument
                elif c == "#":
                    while i < n and text[i] != "\n":
                        i += 1
                    continue
                elif c == "(":
                    depth += 1
                    current.append(c)
                elif c == ")":
                    if depth == 0:
                        break
                    depth -= 1
                    current.append(c)
                elif c in " \t\r\n":
                    if current:
                        args.append("".join(current))
                        current = []
                else:
                    current.append(c)
                i += 1
            if current:
                args.append("".join(current))
            commands.append((name, args, at))
            i += 1
        else:
            i += 1
    return commands


def expand(value, variables):
    """Replaces the known ${VAR}; None when an unknown one is left."""
    def one(m):
        return variables.get(m.group(1), m.group(0))
    for _ in range(4):
        new = re.sub(r"\$\{([A-Za-z0-9_]+)\}", one, value)
        if new == value:
            break
        value = new
    return None if "${" in value else value


def unrolled(commands, variables):
    """The commands with foreach loops unrolled and variables expanded (unknown ones left out)."""
    out = []
    i = 0
    while i < len(commands):
        name, args, line = commands[i]
        if name == "foreach" and args:
            depth, j = 1, i + 1
            while j < len(commands) and depth:
                if commands[j][0] == "foreach":
                    depth += 1
                elif commands[j][0] == "endforeach":
                    depth -= 1
                j += 1
            body = commands[i + 1:j - 1]
            items = [a for a in (expand(a, variables) for a in args[1:]) if a is not None]
            if items and items[0] in ("IN", "RANGE"):
                items = [a for a in items[1:] if a not in ("LISTS", "ITEMS")]
            for item in items:
                out += unrolled(body, dict(variables, **{args[0]: item}))
            i = j
            continue
        expanded = []
        for a in args:
            e = expand(a, variables)
            if e:
                expanded += [part for part in e.split(";") if part]
        if name == "set" and len(expanded) >= 1:
            variables[expanded[0]] = ";".join(expanded[1:])
        elif name == "file" and len(expanded) >= 2 and expanded[0] in ("GLOB", "GLOB_RECURSE"):
            # A glob stands for its patterns: enough to tell which folders its files come from.
            patterns, skip = [], False
            for a in expanded[2:]:
                if skip:
                    skip = False
                elif a in GLOB_KEYWORDS:
                    skip = a in ("LIST_DIRECTORIES", "RELATIVE")
                else:
                    patterns.append(a)
            variables[expanded[1]] = ";".join(patterns)
        out.append((name, expanded, line))
        i += 1
    return out


def read_cmake(root):
    """The include folders, the targets (name -> folder) and the link statements of the build.

    Reads the top folder's CMakeLists and those in the libraries' folders."""
    lists = []
    if os.path.isfile(os.path.join(root, "CMakeLists.txt")):
        lists.append("")
    for lib in MAY_USE:
        top = os.path.join(root, lib)
        for folder, _, files in os.walk(top):
            if "CMakeLists.txt" in files:
                rel = os.path.relpath(folder, root).replace(os.sep, "/")
                if rel not in lists:
                    lists.append(rel)
    include_dirs, targets, links, sources = [], {}, [], []
    for folder in lists:
        path = os.path.join(root, folder, "CMakeLists.txt")
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        here = os.path.join(root, folder)
        variables = {"CMAKE_SOURCE_DIR": root, "PROJECT_SOURCE_DIR": root, "CMAKE_CURRENT_SOURCE_DIR": here,
                     "CMAKE_CURRENT_LIST_DIR": here}
        listing = (folder + "/" if folder else "") + "CMakeLists.txt"
        for name, args, line in unrolled(cmake_commands(text), variables):
            if name == "include_directories" or (name == "target_include_directories" and args):
                dirs = args if name == "include_directories" else args[1:]
                for d in dirs:
                    if d in INCLUDE_KEYWORDS or "$<" in d:
                        continue
                    rel = inside(os.path.relpath(os.path.join(here, d), root))
                    if rel is not None and rel not in include_dirs:
                        include_dirs.append("" if rel == "." else rel)
            elif name in ("add_library", "add_executable") and args:
                targets[args[0]] = folder
                for a in args[1:]:
                    if a in TARGET_KEYWORDS or "$<" in a:
                        continue
                    rel = inside(os.path.relpath(os.path.join(here, a), root))
                    if rel is not None:
                        sources.append((listing, line, args[0], rel))
            elif name == "target_link_libraries" and len(args) > 1:
                links.append((listing, line, args[0], [a for a in args[1:] if a not in LINK_KEYWORDS]))
            elif name == "target_link_options" and len(args) > 1:
                # A library named to the linker by hand (-l<name>, also inside -Wl,...) is a link too.
                names = []
                for a in args[1:]:
                    names += re.findall(r"(?:^|,)-l([A-Za-z0-9_+-]+)", a)
                if names:
                    links.append((listing, line, args[0], names))
    return include_dirs, targets, links, sources


# ---------------------------------------------------------------------------------------------

def resolve(root, rel, written, quoted, include_dirs):
    """The repository path an include names, as the compiler finds it; None for a system header."""
    bases = ([os.path.dirname(rel)] if quoted else []) + include_dirs
    for base in bases:
        path = inside(os.path.join(base, written))
        if path is not None and os.path.isfile(os.path.join(root, path)):
            return path
    if quoted:
        return inside(os.path.join(os.path.dirname(rel), written) if written.startswith(("./", "../")) else written)
    return None


def library_files(root):
    """(library, repository path) of every source file of the libraries."""
    for lib in MAY_USE:
        top = os.path.join(root, lib)
        if not os.path.isdir(top):
            continue
        for folder, _, files in sorted(os.walk(top)):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                if library_of(rel) == lib:  # a nested library's file is checked as that library's
                    yield lib, rel


def check(root):
    include_dirs, targets, links, sources = read_cmake(root)
    faults = []
    used = {lib: set() for lib in MAY_USE}  # the other libraries each library's includes reach
    for own, rel in library_files(root):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                written = m.group(1) if m.group(1) is not None else m.group(2)
                path = resolve(root, rel, written, m.group(1) is not None, include_dirs)
                target = library_of(path) if path else None
                if target is None or target == own:
                    continue
                used[own].add(target)
                if target in MAY_USE[own]:
                    continue
                shown = written if path == written else f"{written} = {path}"
                faults.append(f"{rel}:{number}: {own} may not include {shown} ({target})")

    # A library's target compiles its own sources; another library's it links. A second copy of
    # them would be built with the flags of the wrong folder (and a fix to one copy misses the other).
    for listing, line, target, rel in sources:
        own, other = library_of(targets[target] or "."), library_of(rel)
        if own is not None and other is not None and other != own:
            faults.append(f"{listing}:{line}: {target} ({own}) compiles {rel} of {other}: link it instead")

    named = {}  # (folder, library of another folder) -> where it was first named
    for listing, line, target, libraries in links:
        if target not in targets:
            continue  # a target of the tests, tools or benchmarks
        own = library_of(targets[target] or ".")
        if own is None:
            continue
        for lib in libraries:
            where = f"{listing}:{line}: {target} ({own})"
            if lib in targets:
                other = library_of(targets[lib] or ".")
                if other == own:
                    continue
                if other is None:
                    faults.append(f"{where} may not link {lib}: it is none of the libraries")
                    continue
                if other not in MAY_USE[own]:
                    faults.append(f"{where} may not link {lib} ({other})")
                elif other not in used[own]:
                    faults.append(f"{where} links {lib} ({other}), which no include of {own} needs")
                key = (own, lib)
                if key in named:
                    faults.append(f"{where} links {lib} again (first at {named[key]})")
                else:
                    named[key] = f"{listing}:{line}"
            elif lib in WIDGET_LIBRARIES and own in WIDGET_FREE:
                faults.append(f"{where} may not link {lib}: {own} is free of widgets")
            elif lib.startswith("Qt6::") and own in NO_QT:
                faults.append(f"{where} may not link {lib}: {own} uses no Qt")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} include(s) or link(s) point up or sideways", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
