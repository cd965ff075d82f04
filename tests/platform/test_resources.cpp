// Compiled-in pictures are found by their whole numeric id, whatever the extension.
#include "platform/resources.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ResourcePath, FindsAPictureByItsWholeId) {
    struct Case {
        const char* kind;
        int id;
        const char* path; // empty: not found
    };
    const Case cases[] = {
        {"bmp", 204, ":/res/bmp/204.bmp"},
        {"bmp", 139, ":/res/bmp/139.bmp"},
        {"ico", 128, ":/res/ico/128.png"}, // the extension is whatever the file has
        {"cur", 274, ":/res/cur/274.png"},
        {"gif", 255, ":/res/gif/255.gif"},
        {"bmp", 20, ""},   // a prefix of 204 is another id
        {"bmp", 2040, ""}, // and so is 204 with more digits
        {"bmp", 0, ""},
        {"bmp", -204, ""},
        {"ico", 204, ""},     // ids belong to their kind
        {"nothing", 204, ""}, // a kind without pictures
    };
    for (const Case& c : cases) {
        const QString path = ResourcePath(c.kind, c.id);
        EXPECT_EQ(path, QString::fromLatin1(c.path)) << c.kind << " " << c.id;
        if (!path.isEmpty()) {
            EXPECT_TRUE(QFile::exists(path)) << c.kind << " " << c.id;
        }
    }
    // Asked again, the same answer (the folder is listed once).
    EXPECT_EQ(ResourcePath("bmp", 204), QStringLiteral(":/res/bmp/204.bmp"));
}
