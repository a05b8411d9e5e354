/*
 * Checks the program's file-dialog helpers over Qt. qtFilters turns pipe-separated label and
 * pattern pairs into Qt name filters, and QtFileDialogs::saveFile goes round a save dialog and a
 * create-file question. prepareFileDialog sets directions, cell delegates, the icon provider and
 * column sizing in a right-to-left Hebrew dialog, and folderButton builds a tool button with a
 * folder picture. Modal dialogs are driven by a ModalCloser callback that runs on each dialog as
 * it opens, and files are written in the Isolated fixture's folder.
 */
#include "common/UserText.h"
#include "support/Isolated.h"
#include "support/ui/ModalCloser.h"
#include "window/widgets/HebrewLook.h"
#include "window/widgets/QtSeams.h"
#include "window/widgets/Widgets.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class FileDialogsTest : public Isolated {};

TEST_F(FileDialogsTest, EachFilterShowsItsLabelOnceAndAllFilesListsFilesWithoutASuffix)
{
    // Each label and pattern pair becomes one filter whose parenthesised patterns are rewritten,
    // so *.* becomes * and comma-separated patterns become space-separated.
    EXPECT_EQ(qtFilters(u"All Files (*.*)|*.*|HTML Files (*.htm,*.html)|*.htm;*.html|Word Files (*.doc)|*.doc"_s),
              (QStringList{u"All Files (*)"_s, u"HTML Files (*.htm *.html)"_s, u"Word Files (*.doc)"_s}));
    writeFile(path(u"README"_s), "x");
    writeFile(path(u"list.txt"_s), "x");
    // The patterns a Qt dialog takes from a filter: those in its last parentheses.
    const QString all = qtFilters(u"All Files (*.*)|*.*"_s).front();
    // For All Files (*) this keeps the text after the last opening parenthesis and drops the
    // closing one, leaving *, which matches the suffix-less README as well as list.txt.
    const QString patterns = all.mid(all.lastIndexOf(u'(') + 1).chopped(1);
    EXPECT_EQ(QDir(folder()).entryList(QDir::nameFiltersFromString(patterns), QDir::Files),
              (QStringList{u"list.txt"_s, u"README"_s}));
}

TEST_F(FileDialogsTest, NoToCreatingTheFileGoesBackToTheSaveDialog)
{
    const QString wanted = path(u"numbers.txt"_s);
    QStringList seen;
    const ModalCloser driver([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            seen << u"question: "_s + box->text();
            EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft);
            box->button(QMessageBox::No)->click();
            return;
        }
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        seen << u"dialog"_s;
        // The callback runs a third time when the save dialog reopens after No; rejecting it makes
        // saveFile return an empty string, leaving seen as dialog, question, dialog.
        if (seen.size() > 2)
            return dialog.reject();
        // Accepting a file that does not exist makes saveFile ask whether to create it, and
        // answering No must bring the save dialog back.
        files->selectFile(wanted);
        QMetaObject::invokeMethod(files, "accept");
    });
    QtFileDialogs dialogs;
    EXPECT_EQ(dialogs.saveFile(u"Text Files (*.txt)|*.txt|All Files (*.*)|*.*"_s, 1, u"smslist"_s), QString());
    EXPECT_EQ(seen,
              (QStringList{u"dialog"_s, u"question: "_s + isolatedLines(u"הקובץ %1 אינו קיים. ליצור אותו?"_s.arg(isolated(wanted))), u"dialog"_s}));
}

TEST_F(FileDialogsTest, PathsReadLeftToRightAndEachCellInItsOwnDirection)
{
    QTranslator hebrew;
    // Without Qt's Hebrew translations the Cancel text and folder-type checks below cannot pass,
    // so the test stops here.
    ASSERT_TRUE(installQtHebrew(hebrew)) << "Qt's Hebrew translations are not installed";
    QFileDialog dialog;
    dialog.setLayoutDirection(Qt::RightToLeft);
    // Index 2 selects the second filter, All Files in its Qt form, so the index counts from one.
    prepareFileDialog(dialog, u"Text Files (*.txt)|*.txt|All Files (*.*)|*.*"_s, 2);
    EXPECT_EQ(dialog.selectedNameFilter(), u"All Files (*)"_s);
    // The path boxes stay left to right inside the right-to-left dialog.
    for (const char* name : {"lookInCombo", "fileNameEdit"}) {
        auto* box = dialog.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->layoutDirection(), Qt::LeftToRight) << name;
    }
    for (const char* name : {"listView", "treeView"}) {
        auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name));
        ASSERT_NE(view, nullptr) << name;
        auto* cells = qobject_cast<QStyledItemDelegate*>(view->itemDelegate());
        ASSERT_NE(cells, nullptr) << name;
        // Each view's delegate wraps cell text in directional isolates, the same way isolated()
        // does.
        EXPECT_EQ(cells->displayText(u"23 bytes"_s, QLocale()), isolated(u"23 bytes"_s)) << name;
    }
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"ביטול"_s);
    ASSERT_NE(dialog.iconProvider(), nullptr);
    EXPECT_EQ(dialog.iconProvider()->type(QFileInfo(folder())), u"תיקייה"_s) << "a folder's type in Hebrew";
    auto* details = dialog.findChild<QTreeView*>(u"treeView"_s);
    ASSERT_NE(details, nullptr);
    // Column 3 sizes to its contents so dates show whole, and column 0, the file name, stretches
    // over the remaining width.
    EXPECT_EQ(details->header()->sectionResizeMode(3), QHeaderView::ResizeToContents) << "whole dates";
    EXPECT_EQ(details->header()->sectionResizeMode(0), QHeaderView::Stretch);
}

TEST_F(FileDialogsTest, TheFolderButtonShowsAYellowFolder)
{
    std::unique_ptr<QToolButton> pick(folderButton(u"CmdDir"_s));
    const QImage sign = pick->icon().pixmap(16, 16).toImage();
    ASSERT_FALSE(sign.isNull()) << "the folder picture did not load: is Qt's SVG plugin installed?";
    // Pixel (8, 10) of the 16 by 16 picture must be yellowish: strong red and green, little blue.
    const QColor middle = sign.pixelColor(8, 10);
    EXPECT_GT(middle.red(), 200);
    EXPECT_GT(middle.green(), 150);
    EXPECT_LT(middle.blue(), 100);
}

}  // namespace
}  // namespace pelmar::test
