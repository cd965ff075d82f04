// The main window and the project store: the project view is made hidden over its
// placeholder and stays hidden; the samples command saves its selected project and the
// mask editor takes the project image from it, which while it is hidden is none.
#include "platform/widgets/dlgtemplate.h"
#include "projects/projectviews.h"
#include "tests/app/test_maindlg_fixture.h"

#include <QFile>

using namespace fixture;

TEST_F(MainWindowTest, TheProjectViewIsMadeHiddenAndFindsNoProject) {
    CProjViewCtrl* view = dlg->ProjectView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Item(IDC_PROJECT_VIEW), view);
    EXPECT_TRUE(view->isHidden());
    for (int command : {int(ID_SAMPLES), int(IDC_BROWSE_SAMPLES)}) {
        dlg->OnCommand(command);
        EXPECT_TRUE(view->isHidden()) << command;
    }
    // Nothing selected: nothing saved, and the editor finds no project.
    EXPECT_FALSE(QFile::exists(folder.File("Projects/Projects.xml")));
    EXPECT_EQ(dlg->SelectedProjectImage().projectId, -1);
    EXPECT_EQ(dlg->SelectedProjectImage().imageId, -1);

    // A project the view holds (tests can make one): the samples command saves it, the editor
    // names it, and the view stays hidden.
    view->OnNewProject();
    view->Store().AddImage(*view->Store().Current(), 4, {});
    QFile::remove(folder.File("Projects/Projects.xml"));
    dlg->OnCommand(ID_SAMPLES);
    EXPECT_TRUE(QFile::exists(folder.File("Projects/Projects.xml")));
    EXPECT_TRUE(QFile::exists(folder.File("Projects/1/Images.xml")));
    EXPECT_TRUE(QFile::exists(folder.File("Projects/1/wdata.dat")));
    EXPECT_EQ(dlg->SelectedProjectImage().projectId, 1);
    EXPECT_TRUE(view->isHidden());
}
