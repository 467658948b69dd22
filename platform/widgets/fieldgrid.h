#pragma once

#include <QString>

#include <functional>
#include <span>

class ClientDataSet;
class QWidget;

// How a form shows one field in its groups.
enum class FieldControl {
    Edit, // a data-aware line edit "DBEdit_<field>"
    Memo, // a data-aware memo "DBMemo_<field>"
    Plain, // a plain line edit "Edit_<field>" that the form fills itself
    Custom, // the form's own control
};

// One caption and its control in the grid of a form's group: row, column of the caption (the
// control follows it; without a caption the control takes the column) and the columns the
// control spans.
struct FieldCell
{
    int group;
    const char *caption; // UTF-8; nullptr: none
    const char *field;
    int row;
    int column;
    int span = 1;
    FieldControl control = FieldControl::Edit;
};

struct FieldGridOptions
{
    int memoHeight = 48; // the most a memo grows to
    // Makes the control of a Custom cell in its group's widget.
    std::function<QWidget *(const FieldCell &cell, QWidget *owner)> makeCustom;
};

// Lays out the cells in the grid layouts of their groups (groups[cell.group]): each caption a
// label "Label_<field>", each control read-only, the data-aware ones bound to the field of
// the dataset.
void buildFieldGrid(std::span<const FieldCell> cells, std::span<QWidget *const> groups,
    ClientDataSet *dataSet, const FieldGridOptions &options = {});
