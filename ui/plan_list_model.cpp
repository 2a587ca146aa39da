#include "ui/plan_list_model.h"

#include <array>

#include "design/chart_data.h"
#include "design/plan_assessment.h"
#include "design/plan_notation.h"

namespace stp::ui {

namespace {
constexpr const char* kNoDesignPoints = "ohne Entwurfspunkte";
}  // namespace

QString PlanLabel(const PlanSnapshot& plan) {
    return QString::fromStdString(ChartTitle(plan) + " (" + UsualNotationText(plan) + ")");
}

QString DesignPointsLabel(const PlanSnapshot& plan, const std::string& sep) {
    if (!plan.design) return QString::fromUtf8(kNoDesignPoints);
    const DesignPoints& d = *plan.design;
    return QString::fromStdString("palpha = " + DesignValueText(d.palpha, sep) + "; pbeta = " +
                                  DesignValueText(d.pbeta, sep) + "; alpha = " + DesignValueText(d.alpha, sep) +
                                  "; beta = " + DesignValueText(d.beta, sep));
}

PlanListModel::PlanListModel(std::string decimal_separator, QObject* parent)
    : QAbstractListModel(parent), decimal_separator_(std::move(decimal_separator)) {}

std::uint64_t PlanListModel::AddPlan(const PlanSnapshot& plan) {
    // A plan already in the list moves to the top: the rows change as a whole.
    beginResetModel();
    const std::uint64_t id = list_.Add(plan);
    endResetModel();
    emit DrawnPlansChanged();
    return id;
}

bool PlanListModel::RemovePlan(std::uint64_t id) {
    const auto& entries = list_.Entries();
    for (std::size_t row = 0; row < entries.size(); ++row) {
        if (entries[row].id != id) continue;
        beginRemoveRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row));
        list_.Remove(id);
        endRemoveRows();
        emit DrawnPlansChanged();
        return true;
    }
    return false;
}

bool PlanListModel::SetChecked(std::uint64_t id, bool checked) {
    const auto& entries = list_.Entries();
    for (std::size_t row = 0; row < entries.size(); ++row)
        if (entries[row].id == id) return setData(index(static_cast<int>(row)), checked ? Qt::Checked : Qt::Unchecked,
                                                   Qt::CheckStateRole);
    return false;
}

std::uint64_t PlanListModel::IdAt(int row) const {
    const auto& entries = list_.Entries();
    return row >= 0 && static_cast<std::size_t>(row) < entries.size() ? entries[static_cast<std::size_t>(row)].id : 0;
}

QColor PlanListModel::Colour(int index) {
    // Colours that stay apart from one another on screen and in print.
    static const std::array<QColor, kPlanColours> palette = {
        QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
        QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f)};
    return palette[static_cast<std::size_t>(((index % kPlanColours) + kPlanColours) % kPlanColours)];
}

int PlanListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.Entries().size());
}

QVariant PlanListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PlanListEntry& e = list_.Entries()[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return PlanLabel(e.plan);
        case Qt::ToolTipRole:
            return PlanLabel(e.plan) + QStringLiteral("\n") + DesignPointsLabel(e.plan, decimal_separator_);
        case Qt::DecorationRole:
            return Colour(e.colour);
        case Qt::CheckStateRole:
            return e.checked ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
    }
}

bool PlanListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount()) return false;
    const std::uint64_t id = IdAt(index.row());
    const bool checked = value.toInt() == Qt::Checked;
    if (list_.Find(id)->checked == checked) return true;
    list_.SetChecked(id, checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit DrawnPlansChanged();
    return true;
}

Qt::ItemFlags PlanListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

}  // namespace stp::ui
