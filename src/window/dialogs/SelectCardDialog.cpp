#include "window/dialogs/SelectCardDialog.h"

#include "common/Failure.h"
#include "common/Messages.h"
#include "common/SessionState.h"
#include "common/UserText.h"
#include "db/DatabaseClient.h"
#include "selection/PickerData.h"
#include "selection/SelectedCards.h"
#include "window/dialogs/CheckGrid.h"
#include "window/widgets/Captions.h"
#include "window/widgets/Widgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr char16_t kTitle[] = u"בחירת כרטיסים";

// Shows the card-page sign beside each code.
class CardSignModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == 0)
            return QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
        return QIdentityProxyModel::data(index, role);
    }
};

// Opens the card page on a single click on the card-page sign, as the sign invites.
class CardSignDelegate : public QStyledItemDelegate {
public:
    CardSignDelegate(std::function<void(const QModelIndex&)> open, QObject* parent)
        : QStyledItemDelegate(parent), open_(std::move(open))
    {}

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && index.column() == 0
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            QStyleOptionViewItem item = option;
            initStyleOption(&item, index);
            const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
            const QRect sign = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, item.widget);
            if (sign.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                open_(index);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    std::function<void(const QModelIndex&)> open_;
};

}  // namespace

SelectCardDialog::SelectCardDialog(Services services, SessionState& state,
                                   std::function<void(const QString&)> openCardPage, QWidget* parent)
    : QDialog(parent), model({u"קוד כרטיס"_s, u"להדפיס"_s, u"שם כרטיס"_s},
                             {CheckListModel::kKeyColumn, CheckListModel::kCheckColumn, CheckListModel::kTextColumn}),
      services_(services), state_(state), openCardPage_(std::move(openCardPage))
{
    setObjectName(u"frmSelectCard"_s);
    setWindowTitle(QString::fromUtf16(kTitle));
    buildControls();
    nameControlsByCaptions(*this);
    fitToTexts(*this);
    connect(&work_, &BackgroundWork::runningChanged, this, [this](bool running) {
        for (QWidget* waiting : buttons_)
            waiting->setEnabled(!running);
        ok_->setEnabled(!running && !readFailed_);
        if (!running)
            setWindowTitle(QString::fromUtf16(kTitle));
    });
}

void SelectCardDialog::buildControls()
{
    auto* proxy = new CardSignModel(this);
    proxy->setSourceModel(&model);
    VSSelectItems = checkGrid(u"VSSelectItems"_s, proxy, this);
    VSSelectItems->setAccessibleName(u"רשימת הכרטיסים"_s);
    connect(VSSelectItems, &QTableView::doubleClicked, this, [this] {
        // A double click on the sign: its first click opened the page already.
        if (!signOpened_.isValid() || signOpened_.hasExpired(QApplication::doubleClickInterval()))
            openCurrentCard();
    });
    VSSelectItems->setItemDelegate(new CardSignDelegate(
        [this](const QModelIndex& index) {
            openCard(index);
            signOpened_.start();
        },
        VSSelectItems));

    txtToItemkey = textBox(u"txtToItemkey"_s);
    txtToItemName = textBox(u"txtToItemName"_s);
    auto* find = new QGridLayout;
    const QList<std::tuple<QString, QString, QLineEdit*, void (SelectCardDialog::*)()>> searches
        = {{u"cmdFindKey"_s, u"איתור כרטיס לפי קוד:"_s, txtToItemkey, &SelectCardDialog::cmdFindKey_Click},
           {u"cmdFindByDesc"_s, u"איתור כרטיס לפי תאור:"_s, txtToItemName, &SelectCardDialog::cmdFindByDesc_Click}};
    int row = 0;
    for (const auto& [name, text, box, handler] : searches) {
        QPushButton* search = button(name, text);
        connect(search, &QPushButton::clicked, this, handler);
        // Enter searches the box it was typed in.
        connect(box, &QLineEdit::returnPressed, this, handler);
        buttons_ << search;
        find->addWidget(search, row, 0);
        find->addWidget(box, row++, 1);
    }
    auto* buttons = new QHBoxLayout;
    const QList<std::tuple<QString, QString, void (SelectCardDialog::*)()>> actions
        = {{u"CmdAllItems"_s, u"סמן את כולם"_s, &SelectCardDialog::CmdAllItems_Click},
           {u"cmdNoneItems"_s, u"בטל את כולם"_s, &SelectCardDialog::cmdNoneItems_Click},
           {u"cmdShowMarked"_s, u"סדר לפי סימון"_s, &SelectCardDialog::cmdShowMarked_Click},
           {u"cmdShowAll"_s, u"סדר לפי שם"_s, &SelectCardDialog::cmdShowAll_Click},
           {u"cmdOK"_s, u"אישור"_s, &SelectCardDialog::cmdOK_Click},
           {u"cmdClose"_s, u"ביטול"_s, &SelectCardDialog::cmdClose_Click}};
    for (const auto& [name, text, handler] : actions) {
        QPushButton* action = button(name, text);
        connect(action, &QPushButton::clicked, this, handler);
        if (name != u"cmdClose"_s)
            buttons_ << action;
        if (name == u"cmdOK"_s)
            ok_ = action;
        buttons->addWidget(action);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(find);
    layout->addWidget(VSSelectItems, 1);
    layout->addLayout(buttons);
    withoutDefaultButton(*this);
    resize(640, 560);
}

void SelectCardDialog::FillCardList(const QString& connString, const QString& statement)
{
    work_.cancel();
    readFailed_ = false;
    VSSelectItems->setEnabled(true);
    model.setRows({});
    const DatabaseClient& client = services_.database;
    setWindowTitle(QString::fromUtf16(kTitle) + u" - קורא את רשימת הכרטיסים..."_s);
    // The cards of the selected-card list in force come ticked, also in a list read afresh.
    const QSet<QString> wanted(state_.WantedCrd.begin(), state_.WantedCrd.end());
    work_.start(
        [this, &client, connString, statement, wanted](const std::atomic_bool& cancelled) {
            try {
                readCardList(client, connString, statement, [&](const CheckRows& batch) {
                    if (cancelled)
                        throw Failure(u"The card list is no longer wanted."_s);
                    CheckRows rows = batch;
                    for (qsizetype row = 0; !wanted.isEmpty() && row < rows.size(); ++row) {
                        if (wanted.contains(rows.key(row).toString()))
                            rows.setChecked(row, true);
                    }
                    work_.post([this, rows] { model.appendRows(rows); });
                });
            } catch (const Failure& failure) {
                // Said as the picker's: it may come while the picker is hidden and a run goes on.
                work_.post([this, text = failure.description()] {
                    readFailed_ = true;
                    ok_->setEnabled(false);
                    services_.messages.critical(u"תקלה"_s, u"קריאת רשימת הכרטיסים לבחירה נכשלה:\n"_s + text);
                });
            }
        },
        [] {});
}

void SelectCardDialog::findAndCheck(CheckListModel::Column column, const QString& prefix)
{
    if (work_.running() || prefix.isEmpty())
        return;
    const int found = model.findPrefix(column, prefix);
    if (found < 0) {
        const QString what = column == CheckListModel::kKeyColumn ? u"שהקוד שלו"_s : u"ששמו"_s;
        return services_.messages.information(u"הודעה"_s,
                                              u"לא נמצא כרטיס %1 מתחיל ב-\"%2\"."_s.arg(what, isolated(prefix)));
    }
    model.setChecked(found, true);
    const QModelIndex cell = VSSelectItems->model()->index(found, 0);
    VSSelectItems->setCurrentIndex(cell);
    VSSelectItems->scrollTo(cell);
}

void SelectCardDialog::cmdFindKey_Click()
{
    findAndCheck(CheckListModel::kKeyColumn, txtToItemkey->text());
}

void SelectCardDialog::cmdFindByDesc_Click()
{
    findAndCheck(CheckListModel::kTextColumn, txtToItemName->text());
}

void SelectCardDialog::selectTopLeft()
{
    if (model.rowCount() > 0)
        VSSelectItems->setCurrentIndex(VSSelectItems->model()->index(0, 1));
}

// The grid waits for the new order: the sorted rows replace the ones shown, so a check changed
// meanwhile would be lost.
void SelectCardDialog::sortInBackground(bool checkedFirst)
{
    auto sorted = std::make_shared<CheckRows>();
    VSSelectItems->setEnabled(false);
    setWindowTitle(QString::fromUtf16(kTitle) + u" - ממיין..."_s);
    work_.start([rows = model.rows(), sorted,
                 checkedFirst](const std::atomic_bool&) { *sorted = CheckListModel::sortedRows(rows, checkedFirst); },
                [this, sorted] {
                    model.setRows(std::move(*sorted));
                    VSSelectItems->setEnabled(true);
                    // From the button the wait left the focus on, not from a search box the user
                    // has gone on typing in, whose keys would tick rows unseen.
                    if (!qobject_cast<QLineEdit*>(focusWidget()))
                        VSSelectItems->setFocus();
                    selectTopLeft();
                });
}

void SelectCardDialog::cmdShowMarked_Click()
{
    sortInBackground(true);
}

void SelectCardDialog::cmdShowAll_Click()
{
    sortInBackground(false);
}

void SelectCardDialog::cmdOK_Click()
{
    if (readFailed_)
        return;
    replaceSelectedCards(state_, model.checkedKeys());
    hide();
}

void SelectCardDialog::openCurrentCard()
{
    openCard(VSSelectItems->currentIndex());
}

void SelectCardDialog::openCard(const QModelIndex& cell)
{
    if (cell.isValid())
        openCardPage_(model.rows().key(cell.row()).trimmed().toString());
}

void SelectCardDialog::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && VSSelectItems->hasFocus()) {
        openCurrentCard();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace pelmar
