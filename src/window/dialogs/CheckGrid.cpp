#include "window/dialogs/CheckGrid.h"

#include "selection/CheckListModel.h"
#include "window/widgets/Widgets.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// Space ticks the current cell only where it holds the tick; a click or a search may put the
// cursor on another cell of the row, so it is moved along the row to the tick.
void keepCursorOnTick(QTableView* grid)
{
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                     [grid](const QModelIndex& now) {
                         for (int column = 0; now.isValid() && column < grid->model()->columnCount(); ++column) {
                             const QModelIndex cell = now.siblingAtColumn(column);
                             if (cell.flags() & Qt::ItemIsUserCheckable) {
                                 if (column != now.column())
                                     grid->setCurrentIndex(cell);
                                 return;
                             }
                         }
                     });
}

}  // namespace

QTableView* checkGrid(const QString& name, QAbstractItemModel* model, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the search boxes and the buttons (OK among them); the arrows move
    // within it and Space ticks.
    grid->setTabKeyNavigation(false);
    keepCursorOnTick(grid);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

CheckButtons checkButtons(CheckListModel& model)
{
    CheckButtons buttons{button(u"cmdAll"_s, u"בחר בכולם"_s), button(u"cmdNone"_s, u"בטל לכולם"_s),
                         button(u"cmdRevert"_s, u"הפוך בחירה"_s), button(u"cmdOK"_s, u"אישור"_s),
                         button(u"cmdCancel"_s, u"ביטול"_s)};
    QObject::connect(buttons.cmdAll, &QPushButton::clicked, &model, [&model] { model.setAllChecked(true); });
    QObject::connect(buttons.cmdNone, &QPushButton::clicked, &model, [&model] { model.setAllChecked(false); });
    QObject::connect(buttons.cmdRevert, &QPushButton::clicked, &model, [&model] { model.invertChecks(); });
    return buttons;
}

}  // namespace pelmar
