#pragma once
// The grid as exports and printing read it, over the headless pieces: the
// table, a row view, a column layout and the styles, with every group
// expanded. The window hands over its grid's view; vantrel-cli builds the
// start-up view with one call.

#include "gridview/ColumnLayout.h"
#include "gridview/GridRowView.h"
#include "output/GridSource.h"

#include <memory>
#include <vector>

class TWellTable;

class TGridViewSource : public IGridSource {
public:
    // The view must outlive this source; the layout and styles are copied.
    // Rows are taken as they are now, with every group expanded.
    TGridViewSource(const TGridRowView& view, TColumnLayout layout, TGridStyles styles = {});
    // The editor's start-up view of a table: every record, sorted by
    // Global_ID, Field_Pt_Name and GW_Meas_Date, the ten start-up columns.
    // With gridWidth above 0 the columns share that many pixels in their
    // start-up proportions, as the grid lays them out; else design widths.
    static std::unique_ptr<TGridViewSource> startup(const TWellTable& table, TGridStyles styles = {}, int gridWidth = 0);
    // Where there is no screen (vantrel-cli): the grid's width in a window
    // 1920 pixels wide.
    static constexpr int kHeadlessGridWidth = 1920;

    int columnCount() const override;
    QByteArray headerText(int column) const override;
    int columnWidth(int column) const override;
    int columnField(int column) const override;
    Qt::Alignment columnAlignment(int column) const override;

    int rowCount() const override;
    bool isGroupRow(int row) const override;
    int groupLevel(int row) const override;
    QByteArray groupText(int row) const override;
    QByteArray cellText(int row, int column) const override;
    void appendCellText(QByteArray& out, int row, int column) const override;
    QVariant cellValue(int row, int column) const override;

    const TGridStyles& styles() const override { return m_styles; }

private:
    // The start-up constructor keeps its own view.
    TGridViewSource(std::unique_ptr<TGridRowView> ownedView, TColumnLayout layout, TGridStyles styles);
    const TGridColumn& column(int index) const { return *m_columns[static_cast<size_t>(index)]; }

    std::unique_ptr<TGridRowView> m_ownedView;
    const TGridRowView& m_view;
    TColumnLayout m_layout;
    TGridStyles m_styles;
    std::vector<const TGridColumn*> m_columns; // visible, in order
    std::vector<std::int32_t> m_rows;          // as TGridRowView's display rows
};
