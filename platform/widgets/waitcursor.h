#pragma once
// The wait cursor while the program works: shown when made, the cursor before it back when it
// ends or at Restore, whichever comes first, so that every way out of a scope puts it back.
// Nests as the application's override cursors do. Without a QApplication (a page drawn for a
// test or a tool) it does nothing.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // The cursor before it back now, for what follows in the scope (a message box, say).
    void Restore();

private:
    bool m_shown = false;
};
