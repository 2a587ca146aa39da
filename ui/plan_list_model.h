#pragma once
// The plan list of the chart window as a Qt model: one row per plan, newest
// first, with the check box that draws it and its colour. The main window
// owns it, so the list lasts as long as the program, whether the chart
// window is open or not.
#include <QAbstractListModel>
#include <QColor>
#include <cstdint>
#include <string>

#include "design/plan_list.h"

namespace stp::ui {

class PlanListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // `decimal_separator` for the design points in the tooltips.
    explicit PlanListModel(std::string decimal_separator = ".", QObject* parent = nullptr);

    // Adds the plan of a run at the top, checked; gives its id.
    std::uint64_t AddPlan(const PlanSnapshot& plan);
    bool RemovePlan(std::uint64_t id);
    bool SetChecked(std::uint64_t id, bool checked);
    const PlanList& List() const { return list_; }
    // The id of the plan in `row`; 0 outside the list.
    std::uint64_t IdAt(int row) const;

    // The colour of a plan in every chart, by its colour index.
    static QColor Colour(int index);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Which plans are drawn has changed: one added, removed, checked or unchecked.
    void DrawnPlansChanged();

private:
    std::string decimal_separator_;
    PlanList list_;
};

// "Einfachplan N = 2500: n = 125, c = 3 (n = 125, Ac = 3, Re = 4)".
QString PlanLabel(const PlanSnapshot& plan);
// "palpha = 0,005; pbeta = 0,03; alpha = 0,05; beta = 0,10", or a note that
// the run had no design points.
QString DesignPointsLabel(const PlanSnapshot& plan, const std::string& sep);

}  // namespace stp::ui
