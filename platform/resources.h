#pragma once
// The program's compiled-in pictures, found by kind and numeric id.
#include <QString>

// ":/res/bmp/204.bmp" for ("bmp", 204): the first file of that id with any extension, or empty.
QString ResourcePath(const char* kind, int id);
