/*
 * Presents a ClientDataSet as a Qt table model and keeps a view's current row in step with the
 * dataset's cursor. DataSetModel resolves its requested field names to field indexes on each reset
 * and caches its own row count. It then updates that count from the dataset's row signals, so
 * views see single-row inserts and removals instead of full resets; while m_held is set, those
 * signals are ignored until resume() resets. DataSetCursorLink copies each cursor move to the
 * selection and each selection move to the cursor, and m_syncing stops each copy from echoing
 * back.
 */
#include "platform/dataset/datasetmodel.h"

#include "platform/dataset/clientdataset.h"

#include <QItemSelectionModel>

QVariant textVariant(QString &&text)
{
    // Builds an empty QString variant and moves the text into its storage, so the string's buffer
    // is taken over.
    QVariant variant(QMetaType::fromType<QString>());
    *static_cast<QString *>(variant.data()) = std::move(text);
    return variant;
}

DataSetModel::DataSetModel(ClientDataSet *dataSet, const QStringList &fieldNames, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
    , m_requested(fieldNames)
{
    resolveColumns();
    // The count is cached and rowCount never asks the dataset, so every change must pass through
    // the handlers below or through reset.
    m_rowCount = dataSet->recordCount();
    connect(dataSet, &ClientDataSet::dataSetChanged, this, &DataSetModel::reset);
    connect(dataSet, &ClientDataSet::rowChanged, this, [this](int row) {
        // A held model shows no rows, and a row past the cached count or a model without columns
        // would give invalid indexes, so nothing is reported then.
        if (!m_held && row >= 0 && row < m_rowCount && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(dataSet, &ClientDataSet::rowInserted, this, [this](int row) {
        if (m_held)
            return;
        // The cached count grows between beginInsertRows and endInsertRows, so views read the new
        // count only after being told.
        beginInsertRows({}, row, row);
        ++m_rowCount;
        endInsertRows();
    });
    connect(dataSet, &ClientDataSet::rowRemoved, this, [this](int row) {
        if (m_held)
            return;
        // A row the model never counted means the cache is out of step, so a full reset recounts
        // instead of removing a row the views do not have.
        if (row < 0 || row >= m_rowCount)
            return reset();
        beginRemoveRows({}, row, row);
        --m_rowCount;
        endRemoveRows();
    });
}

void DataSetModel::setFieldNames(const QStringList &fieldNames)
{
    m_requested = fieldNames;
    // The new names take effect through reset, which re-resolves columns inside a model reset so
    // views drop their old column indexes.
    reset();
}

QStringList DataSetModel::fieldNames() const
{
    return m_names;
}

void DataSetModel::resolveColumns()
{
    m_names.clear();
    m_columns.clear();
    if (!m_dataSet)
        return;
    // With no requested names, the columns are the visible fields in dataset order.
    if (m_requested.isEmpty()) {
        for (const Field *field : m_dataSet->fields())
            if (field->isVisible()) {
                m_names.append(field->name());
                m_columns.append(field->index());
            }
        return;
    }
    for (const QString &name : m_requested) {
        const Field *field = m_dataSet->findField(name);
        m_names.append(name);
        // A name with no matching field still gets a column holding -1, so column numbers follow
        // the requested list; fieldAt then returns nullptr and the header falls back to the name.
        m_columns.append(field ? field->index() : -1);
    }
}

void DataSetModel::reset()
{
    // holdsRows is read once here, and the held state lasts until resume or the next reset
    // whatever holdsRows returns meanwhile.
    m_held = holdsRows();
    beginResetModel();
    resolveColumns();
    // A held model, or one whose dataset is gone, shows zero rows.
    m_rowCount = m_dataSet && !m_held ? m_dataSet->recordCount() : 0;
    endResetModel();
}

void DataSetModel::resume()
{
    // Only a held model that no longer wants to hold resets; otherwise resume does nothing.
    if (m_held && !holdsRows())
        reset();
}

QModelIndex DataSetModel::cellIndex(int row, int column) const
{
    if (!m_held)
        return index(row, column);
    // While held, the model reports no rows, so index() would refuse; bounds are checked against
    // the dataset's live count instead, and an inactive dataset counts as empty.
    const int rows = m_dataSet && m_dataSet->isActive() ? m_dataSet->recordCount() : 0;
    if (row < 0 || row >= rows || column < 0 || column >= m_columns.size())
        return {};
    return createIndex(row, column);
}

Field *DataSetModel::fieldAt(int column) const
{
    // Column indexes resolved earlier may point past the dataset's current fields, so each is
    // checked against fieldCount too.
    if (!m_dataSet || column < 0 || column >= m_columns.size() || m_columns[column] < 0
        || m_columns[column] >= m_dataSet->fieldCount())
        return nullptr;
    return m_dataSet->field(m_columns[column]);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    const Field *field = fieldAt(index.column());
    // An invalid index has column -1, which fieldAt already rejects.
    if (!field || !index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return textVariant(m_dataSet->displayTextAt(index.row(), field->index()));
    case Qt::EditRole:
        return textVariant(m_dataSet->textAt(index.row(), field->index()));
    case Qt::TextAlignmentRole: {
        const FieldType type = field->type();
        // Integer, Float and Decimal fields align right and every other type left, all centred
        // vertically.
        const bool number
            = type == FieldType::Integer || type == FieldType::Float || type == FieldType::Decimal;
        // As an int, the form every Qt version's delegates read.
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (const Field *field = fieldAt(section))
        return field->displayLabel();
    // QStringList::value gives an empty text for a section beyond the names.
    return m_names.value(section);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const Field *field = fieldAt(index.column());
    // A cell is editable only when both the field and the dataset allow it.
    if (field && !field->isReadOnly() && !m_dataSet->isReadOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Field *field = fieldAt(index.column());
    if (!field || role != Qt::EditRole || !index.isValid())
        return false;
    // Exceptions must not cross the event loop that called us.
    try {
        // setRecNo is 1-based while model rows are 0-based, so row 4 moves to record 5; the move
        // is skipped when the cursor is already there.
        if (m_dataSet->currentRow() != index.row())
            m_dataSet->setRecNo(index.row() + 1);
        // Parsing comes before edit(), so a text that fails to parse throws before the dataset
        // enters Edit.
        const QVariant parsed = field->parseText(value.toString());
        m_dataSet->edit();
        field->setValue(parsed);
        return true;
    } catch (const DataSetError &error) {
        emit editRefused(error.message());
        return false;
    }
}

DataSetCursorLink::DataSetCursorLink(
    DataSetModel *model, QItemSelectionModel *selection, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_selection(selection)
{
    connect(
        model->dataSet(), &ClientDataSet::currentChanged, this, &DataSetCursorLink::followDataSet);
    // A model reset drops the view's current index, so the dataset's cursor row is applied again.
    connect(model, &QAbstractItemModel::modelReset, this, &DataSetCursorLink::followDataSet);
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { followView(current); });
    // Puts the view on the dataset's current row at once.
    followDataSet();
}

void DataSetCursorLink::followDataSet()
{
    if (m_syncing || !m_model || !m_selection || !m_model->dataSet())
        return;
    const int row = m_model->dataSet()->currentRow();
    // A cursor row the model does not show, as when held, is not mirrored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Skipping a row the view already has also keeps currentRowChanged from firing for nothing.
    if (m_selection->currentIndex().row() == row)
        return;
    // The flag makes followView ignore the currentRowChanged that setCurrentIndex emits, so the
    // dataset is not moved back.
    m_syncing = true;
    // Keeps the view's column; with no current index the column is -1 and column 0 is used.
    const int column = std::max(0, m_selection->currentIndex().column());
    m_selection->setCurrentIndex(m_model->index(row, column),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void DataSetCursorLink::followView(const QModelIndex &current)
{
    if (m_syncing || !m_model || !current.isValid())
        return;
    ClientDataSet *dataSet = m_model->dataSet();
    if (!dataSet || !dataSet->isActive() || dataSet->currentRow() == current.row())
        return;
    m_syncing = true;
    try {
        dataSet->setRecNo(current.row() + 1);
    } catch (const DataSetError &error) {
        // The flag is cleared first because followDataSet returns at once while it is set; the
        // view is then put back on the row the dataset kept.
        m_syncing = false;
        emit moveRefused(error.message());
        followDataSet();
        return;
    }
    m_syncing = false;
}
