/*
 * Checks that each dialog opens wide enough for its title, its labels and buttons, and its path
 * boxes, and that QtMessages boxes are sized for their titles and return the right answers. The
 * fixture builds every dialog fresh on the fixture's fakes. The message-box tests use a
 * ModalCloser, which acts on the modal box while QtMessages is waiting for it, so the call can
 * return.
 */
#include "window/dialogs/LogonDialog.h"
#include "outputs/LabelStyles.h"
#include "window/dialogs/LabelStyleDialog.h"
#include "window/dialogs/GroupPickers.h"
#include "window/dialogs/SelectByFileDialog.h"
#include "window/dialogs/SelectCardDialog.h"
#include "support/ui/ModalCloser.h"
#include "support/ui/WindowFixture.h"
#include "window/widgets/QtSeams.h"
#include "window/widgets/Widgets.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <memory>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class DialogSizesTest : public MainCardTest {
protected:
    // Every dialog a user can open from the window, as it opens.
    std::vector<std::unique_ptr<QDialog>> dialogs()
    {
        // A new set is built for each call, so each test gets dialogs in their opening state.
        std::vector<std::unique_ptr<QDialog>> all;
        all.push_back(std::make_unique<LogonDialog>(services(), state));
        all.push_back(std::make_unique<SelectByFileDialog>(services(), state));
        all.push_back(std::make_unique<SelectCardDialog>(services(), state, [](const QString&) {}));
        all.push_back(std::make_unique<CardGroupDialog>(services(), state, QString()));
        all.push_back(std::make_unique<QryGroupDialog>(services(), state, QString()));
        all.push_back(std::make_unique<LabelStyleDialog>(*store, messages, defs));
        return all;
    }

    Services services() { return {messages, browser, files, *store, database}; }
    // An empty, value-initialized table of label definitions, used only by LabelStyleDialog.
    LabelDefTable defs{};
};

TEST_F(DialogSizesTest, EveryDialogOpensShowingItsTitleItsTextsAndAUsualPathWhole)
{
    const QString usualPath = u"/home/dana/Documents/customers-2026.txt"_s;
    for (const std::unique_ptr<QDialog>& dialog : dialogs()) {
        dialog->show();
        const std::string name = dialog->objectName().toStdString();
        EXPECT_GE(dialog->width(), titleWidth(*dialog)) << name;
        for (const QWidget* text : dialog->findChildren<QWidget*>()) {
            // Only visible labels and buttons are checked, since hidden ones are given no width
            // that means anything.
            if ((qobject_cast<const QLabel*>(text) || qobject_cast<const QAbstractButton*>(text)) && text->isVisible()) {
                EXPECT_GE(text->width(), text->minimumSizeHint().width())
                    << name << " " << text->objectName().toStdString();
            }
        }
        for (const char* box : {"txtConnServer", "txtFileName"}) {
            QLineEdit* path = dialog->findChild<QLineEdit*>(QLatin1String(box));
            // Not every dialog has these path boxes, so those without them are skipped.
            if (!path)
                continue;
            EXPECT_GE(path->width(), path->fontMetrics().horizontalAdvance(usualPath)) << name;
            const int before = path->width();
            dialog->resize(dialog->width() + 200, dialog->height());
            // Posted events are handled here so the layout has applied the new size before the
            // width is read again.
            QCoreApplication::sendPostedEvents();
            EXPECT_GT(path->width(), before) << name << ": a wider dialog gives the path more room";
        }
    }
}

TEST_F(DialogSizesTest, AShortMessageUnderALongTitleShowsTheTitleWhole)
{
    int shown = 0;
    int needed = 0;
    // The closer reads the box's size while it is open, then accepts it so information() returns.
    const ModalCloser closer([&](QDialog& box) {
        shown = box.width();
        needed = titleWidth(box);
        box.accept();
    });
    QtMessages boxes;
    boxes.information(u"ההגדרות לא נשמרו בקובץ ההגדרות של המשתמש"_s, u"אישור"_s);
    // A positive width shows that the closer really ran on a box.
    EXPECT_GT(needed, 0);
    EXPECT_GE(shown, needed);
}

TEST_F(DialogSizesTest, AThreeWayQuestionAnswersWithTheButtonPressedAndAClosedBoxIsCancel)
{
    using Answer = Messages::Answer;
    // NoButton stands for closing the box without pressing any button. That is a reject(), which
    // must read as Cancel.
    const std::pair<QMessageBox::StandardButton, Answer> cases[]
        = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel},
           {QMessageBox::NoButton, Answer::Cancel}};
    for (const auto& [button, answer] : cases) {
        const ModalCloser closer([button](QDialog& shown) {
            auto& box = static_cast<QMessageBox&>(shown);
            // Every three-way question must offer exactly Yes, No and Cancel.
            EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (button == QMessageBox::NoButton)
                box.reject();
            else
                box.button(button)->click();
        });
        EXPECT_EQ(QtMessages().yesNoCancel(u"שאלה"_s, u"להמשיך?"_s), answer) << button;
    }
}

}  // namespace
}  // namespace pelmar::test
