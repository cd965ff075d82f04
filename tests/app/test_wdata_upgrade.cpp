// The main window converts order records of the older format as it starts.
#include "platform/widgets/dlgtemplate.h"
#include "service/core/orderrecords.h"
#include "tests/app/test_maindlg_fixture.h"

#include <QFileInfo>
#include <cstring>

using namespace fixture;

TEST_F(MainWindowTest, StartConvertsOldOrderRecords) {
    dlg.reset();
    // Two zero-filled records of 588 bytes; the loop sets job numbers 40 and 41 in their first
    // bytes and a street at byte 264, where the single byte 0xe4 must come back as the letter ä.
    QByteArray old(2 * 588, '\0');
    for (int i = 0; i < 2; ++i) {
        old[i * 588] = char(40 + i);                            // job number
        std::memcpy(old.data() + i * 588 + 264, "Tie \xe4", 5); // street
    }
    folder.Write("wdata.dat", old);
    NewWindow();

    EXPECT_EQ(ReadAll(folder.File("wdata.dat.old")), old);
    std::vector<ImageStatusRecord> records;
    ASSERT_TRUE(ReadOrderRecords(folder.File("wdata.dat"), records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].jobNumber, 41);
    EXPECT_EQ(records[1].street, u"Tie \u00e4");
    // Apart from the two fields set above the old bytes are zero, so -1 is not a copied value.
    EXPECT_EQ(records[1].imageId, -1);
}
