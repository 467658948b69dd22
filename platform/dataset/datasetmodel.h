#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class ClientDataSet;
class Field;

// A text in a variant without a copy of it (QVariant's own constructor copies): a view
// reads every cell it paints through one.
QVariant textVariant(QString &&text);

// A dataset as a table for Qt's views: one row per row of the dataset's view, one column
// per listed field (the visible fields when none are listed). Cells show the field's
// display text, edit with its editing text, and numbers align right.
//
// The model follows the dataset's own signals: a whole change resets once, a single row
// changes, arrives or leaves as one row; while the dataset's controls are disabled it hears
// nothing and resets once when they are enabled. A model that holds its rows back (holdsRows)
// meets a whole change with no rows and hears nothing more until resume().
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(
        ClientDataSet *dataSet, const QStringList &fieldNames = {}, QObject *parent = nullptr);

    ClientDataSet *dataSet() const { return m_dataSet; }
    void setFieldNames(const QStringList &fieldNames);
    QStringList fieldNames() const;
    // The field of a column; nullptr when the dataset has no such field (closed).
    Field *fieldAt(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Moves the dataset to the row, puts it in Edit and sets the text; a text that does not
    // fit is refused with editRefused and changes nothing.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Shows the dataset's rows again after holding them back: one reset where they changed.
    void resume();
    // The index of a cell of the dataset's view, also while the rows are held back, for those
    // who read the cells as the grid would show them (an export); invalid outside the view.
    QModelIndex cellIndex(int row, int column) const;

signals:
    void editRefused(const QString &message);

protected:
    // Whether a whole change is to be held back now. A view out of sight holds it: a view's
    // first reset over hundreds of thousands of rows takes a tenth of a second.
    virtual bool holdsRows() const { return false; }

private:
    void reset();
    void resolveColumns();

    QPointer<ClientDataSet> m_dataSet;
    QStringList m_requested;
    QStringList m_names;
    QVector<int> m_columns; // field index per column, -1 when absent
    int m_rowCount = 0;
    bool m_held = false; // a whole change held back: no rows shown until resume()
};

// Keeps a view's current row and the dataset's cursor together, both ways.
class QItemSelectionModel;

class DataSetCursorLink : public QObject
{
    Q_OBJECT

public:
    DataSetCursorLink(
        DataSetModel *model, QItemSelectionModel *selection, QObject *parent = nullptr);

signals:
    // Moving the cursor failed (a pending edit that could not be posted).
    void moveRefused(const QString &message);

private:
    void followDataSet();
    void followView(const QModelIndex &current);

    QPointer<DataSetModel> m_model;
    QPointer<QItemSelectionModel> m_selection;
    bool m_syncing = false;
};
