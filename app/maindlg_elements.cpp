// The main window's side of the mask editor: starting and ending an editing run,
// naming the new part, saving the mask and listing the part.
#include "app/core/maskedit.h"
#include "app/maindlg.h"
#include "app/maindlg_controls.h"
#include "app/namedlg.h"
#include "app/paintview.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "projects/projectviews.h"

CMainDlg::ProjectImageRef CMainDlg::SelectedProjectImage() const {
    // A test may name the project image itself; otherwise the project view's selection,
    // which is empty while the view stays hidden.
    if (m_projectImage.projectId != -1 || !m_projectView) return m_projectImage;
    return {m_projectView->GetSelectedProjectId(), m_projectView->CurrentImageId()};
}

void CMainDlg::OnSelectElements() {
    const int selected = ListSelection(Item(IDC_PART_LIST));
    CPlanColorItem* source = RecordOfRow(selected);
    if (selected < 0 || !source) {
        const QString caption = QStringLiteral(" ");
        ProgramMessageBox(LookupString("IDS_SELECT_PART"), &caption, MB_ICONEXCLAMATION);
        SetButtonChecked(IDC_ELEMENTS, m_editElements);
        return;
    }
    if (!m_editElements) {
        m_editElements = true;
        m_paintView->SetEditMode(1);
        m_paintView->SetImageAlignment(ZoomViewer::kAlignTopLeft);
        m_paintView->Refresh();
        SetButtonChecked(IDC_ELEMENTS, true);
        return;
    }

    m_paintView->SetEditMode(0);
    CNameDlg dlg(this);
    dlg.SetLabel(LookupString("IDS_ELEMENT_NAME"));
    dlg.SetName(QString());
    if (dlg.exec() == QDialog::Accepted) {
        const QString name = dlg.Name();
        const int n = m_paintView->CountEditorParts();
        const int32_t key = EditorPartKey(n);
        const int row = ListCount(Item(IDC_PART_LIST));
        const ProjectImageRef ref = SelectedProjectImage();
        const QString maskPath =
            ProgramPath(QStringLiteral("Projects/%1/Img_%2.ms2").arg(ref.projectId).arg(ref.imageId));
        // A mask that could not be written (the user was told) holds no pixel of the new
        // part: a row for it would name nothing, so the run ends as on Cancel.
        if (m_paintView->SaveMaskTiff(maskPath) == 1) {
            m_paintView->FindOrAddMaskPart(key, 1).listIndex = row;
            CPlanColorItem rec = *source;
            rec.partName = name;
            rec.index = row;
            rec.maskColor = key;
            rec.parentMaskColor = source->newElement == 1 ? source->parentMaskColor : source->maskColor;
            rec.newElement = 1;
            const int32_t parentColor = source->maskColor;
            CColorListRow look;
            look.text = name;
            look.textColor = 0x000000;
            look.background = 0xC8D0D4;
            look.selectionColor = 0x646464;
            look.selectedTextColor = 0x1E1E1E;
            look.maskColor = key;
            AddListRow(Item(IDC_PART_LIST), look);
            PartRecords().push_back(rec); // `source` may move here
            WriteElements(maskPath, parentColor);
        }
    }
    m_paintView->CancelOutline();
    m_editElements = false;
    SetButtonChecked(IDC_ELEMENTS, false);
    m_paintView->SetImageAlignment(ZoomViewer::kAlignCenter);
    m_paintView->Refresh();
}

int CMainDlg::WriteElements(const QString& maskPath, int32_t parentColor) {
    const QString path = ElementsPathFor(maskPath);
    // A file that cannot be written is told by the writer, with its path and cause.
    return WriteElementsFile(path, PartRecords(), parentColor) ? 1 : 0;
}
