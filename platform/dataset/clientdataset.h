#pragma once

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/field.h"
#include "platform/dataset/fieldnameindex.h"
#include "platform/dataset/packedrecord.h"
#include "platform/remote/datapacket.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class FilterExpression;
class RemoteConnection;

enum class DataSetState : quint8 { Inactive, Browse, Edit, Insert };

enum class LocateOption : quint8 {
    CaseInsensitive = 1,
    PartialKey = 2, // the row's text starts with the searched text
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

enum class PostErrorAction : quint8 {
    Fail, // the post raises the error
    Abort, // the post ends silently; the dataset stays in Edit or Insert
};

// A row the server refused during an apply.
struct ReconcileError
{
    QString message; // the server's text
    RowState kind; // Inserted, Modified or Deleted
    QVariantList values; // the row's data field values as sent
};

// The client's copy of server data: rows fetched through a provider (or made in memory),
// one shared cursor, a filter, an order, editing with a change log, and applying that log.
//
// Rows live in a store in fetch order; the cursor moves over the view, which holds the
// rows that pass the filter in the current order. Deleted rows stay in the store (for the
// change log) and never appear in the view.
//
// A posted row that no longer passes the filter leaves the view at once, and the cursor
// moves to the row that took its place (the next one), or to the new last row when it was
// the last. A posted row in an ordered dataset moves to its place and the cursor stays on
// it. Moving the cursor posts a pending edit first.
//
// A change the server rejects stays in the change log, marked rejected, while the window
// offers a retry: editing that row again clears the mark and the next apply sends it, and
// a retry without a correction calls retryRejected() first. A row still marked rejected is
// reverted before any other apply of its dataset, and a window that closes or leaves the
// row unsaved reverts it with revertRejected(). A rejected delete is reverted at once.
//
// An apply with maxErrors >= 0 that fails on more rows than that keeps every change (the
// server rolled the transaction back); otherwise the rows that went through leave the log.
// An inserted row that went through holds what the server stored (a column's default where it
// was null), so that a later change of it finds the row by the values it has.
//
// A detail dataset bound to a DataSet field of a master shows the nested rows of the
// master's current row; its changes are written into that row and travel in the master's
// delta, so it is never applied by itself.
class ClientDataSet : public QObject
{
    Q_OBJECT

public:
    using Bookmark = quint64;
    using CalcHandler = std::function<void(ClientDataSet &dataSet)>;
    using ReconcileHandler = std::function<void(ClientDataSet &dataSet, const ReconcileError &)>;
    using PostErrorHandler
        = std::function<PostErrorAction(ClientDataSet &dataSet, const DataSetError &error)>;

    explicit ClientDataSet(const QString &name = {}, QObject *parent = nullptr);
    ~ClientDataSet() override;

    QString name() const { return objectName(); }

    // --- Where the data comes from
    void setConnection(RemoteConnection *connection) { m_connection = connection; }
    RemoteConnection *connection() const { return m_connection; }
    void setProviderName(const QString &provider) { m_provider = provider; }
    const QString &providerName() const { return m_provider; }
    void setCommandText(const QString &text) { m_commandText = text; }
    const QString &commandText() const { return m_commandText; }
    // Closes the dataset, takes the command text and opens it again: a new query on the
    // same dataset.
    void reopen(const QString &text);
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    const Params &params() const { return m_params; }
    void clearParams() { m_params.clear(); }

    // --- Fields
    // Persistent fields, defined while the dataset is closed; they keep their settings
    // across openings.
    Field *addField(
        const QString &name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    Field *addLookupField(const QString &name, FieldType type, int size,
        ClientDataSet *lookupDataSet, const QString &keyFields, const QString &lookupKeyFields,
        const QString &resultField);
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int index) const { return m_fields.at(index); }
    const QVector<Field *> &fields() const { return m_fields; }
    Field *findField(const QString &name) const; // case-insensitive; nullptr when absent
    // Raises "<dataset>: Field '<name>' not found" when absent.
    Field *fieldByName(const QString &name) const;
    QVariant fieldValue(const QString &name) const { return fieldByName(name)->value(); }
    // Sets the calculated fields of the current record; runs per row on fetch and after
    // every change of a field while editing.
    void setCalcHandler(CalcHandler handler) { m_calcHandler = std::move(handler); }

    // --- Opening and closing
    void open();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    DataSetState state() const { return m_state; }
    // An open in steps, for a window whose request and loading run on a thread of their own
    // while its own thread goes on painting (ClientDataSet::Opening below). Emits beforeOpen;
    // null where open() would not fetch (the dataset is open, or a detail).
    class Opening;
    std::unique_ptr<Opening> beginOpen();
    // Closes the dataset and takes the command text as reopen() does, and begins its open; the
    // rows of the closed dataset are freed on the loading thread.
    std::unique_ptr<Opening> beginReopen(const QString &text);
    // Runs the last command again; refused while changes are pending.
    void refresh();
    // Runs the command text as a statement without rows; answers the rows affected.
    qint64 execute();
    // An in-memory dataset with the persistent fields and no rows.
    void createDataSet();
    // Removes every row and the change log.
    void emptyDataSet();

    // --- Data packets: the whole data with its change log (and nested details)
    DataPacket data() const;
    // Replaces fields, rows and change log, and opens the dataset.
    void setData(const DataPacket &packet);
    // The changed rows only, as an apply sends them.
    DataPacket delta() const;

    // --- The cursor
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // answers the distance moved
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    int recNo() const; // 1-based within the view; -1 when there is no row
    void setRecNo(int recNo); // clamped into the view
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    void gotoBookmark(Bookmark bookmark);
    // Fields ";"-separated, one value each; moves to the first match in the view.
    bool locate(const QString &keyFields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &keyField, const QVariant &value, LocateOptions options = {})
    {
        return locate(keyField, QVariantList { value }, options);
    }
    // The result field of the first row whose key fields equal the values (null when none);
    // searches every row of the store, filter or not, and leaves the cursor alone.
    QVariant lookup(
        const QString &keyFields, const QVariantList &values, const QString &resultField) const;
    // While disabled, no signal reaches the bound views; enabling tells them once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- Filter
    // Raises DataSetError naming the position when the expression does not parse; the
    // previous filter then stays.
    void setFilter(const QString &expression);
    const QString &filter() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

    // --- Order
    // Ascending on the ";"-separated fields; clears the index name.
    void setIndexFieldNames(const QString &fields);
    const QString &indexFieldNames() const { return m_indexFieldNames; }
    void addIndex(const QString &name, const QString &fields, const QString &descFields = {});
    bool hasIndex(const QString &name) const;
    void clearIndexDefs();
    // Orders by a defined index; clears the index field names. An empty name: storage order.
    void setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }

    // --- Editing
    void edit();
    void insert(); // before the current row
    void append(); // at the end
    void post();
    void cancel();
    void deleteRecord();
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void setPostErrorHandler(PostErrorHandler handler) { m_postErrorHandler = std::move(handler); }

    // --- The change log
    int changeCount() const; // changed rows, the nested details' included
    RowState updateStatus() const; // of the current row
    void revertRecord(); // undoes the current row's change
    void cancelUpdates(); // undoes every change
    void mergeChangeLog(); // takes the changes as the new fetched state
    // Applies the change log through the connection; answers the number of rows that
    // failed. With maxErrors >= 0 nothing is kept once more rows fail than that.
    int applyUpdates(int maxErrors);
    void setReconcileHandler(ReconcileHandler handler) { m_reconcileHandler = std::move(handler); }
    int rejectedCount() const;
    bool isRejected() const; // the current row
    QString rejectMessage() const;
    void revertRejected();
    void retryRejected(); // the next apply sends the rejected rows as they are

    // --- Nested details: this dataset shows the detail rows of the master's current row.
    void setDataSetField(Field *masterField);
    Field *dataSetField() const { return m_masterField; }

    // --- Maintained aggregates: sums over the rows of the view
    void addSumAggregate(const QString &name, const QString &fieldName);
    QVariant aggregateValue(const QString &name) const;

    // --- Rows read without moving the cursor (for views)
    QString displayTextAt(int row, int fieldIndex) const;
    QString textAt(int row, int fieldIndex) const;
    QVariant valueAt(int row, int fieldIndex) const;
    int currentRow() const { return m_cursor; } // 0-based view position; -1 when none

    // --- A view row's value read in place, for scans over many rows that must not build a
    // QVariant per row. False where the stored value is not the one the field shows (the
    // row under the cursor while it is edited or calculated, a value kept aside) or outside
    // the view: valueAt reads those. The cell is valid while the row is unchanged.
    bool storedCellAt(int row, int fieldIndex, PackedRecord::Cell &cell) const;

signals:
    void beforeOpen();
    void afterOpen();
    void afterClose();
    void afterPost();
    void stateChanged();
    // Everything may have changed (open, close, filter, order, refresh, apply).
    void dataSetChanged();
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    void fieldChanged(Field *field);

private:
    // A million rows of a search are held at once: a row is its two records and one word of
    // state (24 bytes, the least block the allocator hands out with its own header); what
    // few rows have (a reject message) lies beside the rows.
    struct Row
    {
        PackedRecord values; // one per field, calculated and lookup fields included
        PackedRecord original; // the values as fetched; Modified rows only
        Bookmark id : 48 = 0; // ids run out after 2^48 rows made in one dataset
        RowState state : 8 = RowState::Unchanged;
        bool rejected : 1 = false;
    };
    static_assert(sizeof(Row) <= 24);
    struct IndexDef
    {
        QString name;
        QStringList fields;
        QStringList descFields;
    };
    struct SortKey
    {
        int field;
        bool descending;
    };
    struct Aggregate
    {
        QString name;
        QString fieldName;
    };
    struct ApplyBatch;
    class StoredTaker;

    friend class Field;
    friend int applyUpdates(const QList<ClientDataSet *> &dataSets, int maxErrors);

    QString qualified(const QString &message) const;
    void checkActive() const;
    void checkBrowseMode();
    void checkWritable() const;
    void setState(DataSetState state);

    QVariant activeValue(int column) const;
    void setFieldValue(Field *field, QVariant value);
    void calculate(QVector<QVariant> &values) const;
    // The calculated fields of a row on a loading thread, from the handler alone: the data
    // fields are read from the row's inputs (one per field, before it is packed), or from
    // `values` where there are none. The calculated fields in `values` come in null.
    void calculateLoaded(const PackedRecord::Input *inputs, QVector<QVariant> &values) const;

    struct Layout;
    class Loader;
    friend class Opening;
    void loadPacket(const DataPacket &packet);
    // Opens the command through the connection, loading the rows as they arrive.
    void fetch();
    Layout planLayout(const QVector<FieldDesc> &fields) const;
    void applyLayout(const Layout &layout, std::vector<std::unique_ptr<Row>> rows);
    void resetFields();
    // close(), the rows handed to the caller instead of freed.
    std::vector<std::unique_ptr<Row>> closeTakingRows();
    // Opens with the rows in the store; the view is built, or taken where the loading thread
    // built it already (every row but the deleted, in store order).
    void openWithRows(QVector<Row *> *view = nullptr);
    void changeOrder(const QString &fields, const QString &indexName);
    void rebuildView(Row *keep, int fallback);
    void sortView(const QVector<SortKey> &keys); // m_view, which holds at least two rows
    QVector<SortKey> sortKeys() const;
    bool passesFilter(const Row &row) const;
    void moveTo(int position);
    int viewIndexOf(const Row *row) const;
    void removeFromStore(Row *row);
    void revertRow(Row &row);
    void validate(const QVector<QVariant> &values) const;
    bool valuesDiffer(const Row &row, const QVector<QVariant> &values) const;
    PacketRow packetRow(const Row &row, bool changesOnly) const;
    QVector<FieldDesc> fieldDescs() const;
    QVector<int> dataFieldIndexes() const;

    void notifyReset();
    void notifyRowChanged(int row);
    void notifyRowInserted(int row);
    void notifyRowRemoved(int row);
    void notifyCurrent();

    void bindFilter();
    // The rows of the change log, in store order: those not Unchanged and those whose nested
    // rows changed.
    QVector<Row *> changedRows() const;
    // The delta of these rows as the apply message takes it (deltawriter.cpp).
    class StoredDelta;
    std::shared_ptr<const DeltaRowSource> storedDelta(QVector<Row *> rows) const;
    bool nestedChanges(const Row &row) const;
    void masterMoved();
    void writeBackToMaster();
    void writeNested(Field *field, const DataPacket &packet);

    RemoteConnection *m_connection = nullptr;
    QString m_provider;
    QString m_commandText;
    Params m_params;

    std::vector<std::unique_ptr<Field>> m_persistent;
    std::vector<std::unique_ptr<Field>> m_generated;
    QVector<Field *> m_fields;
    FieldNameIndex m_fieldNames; // rebuilt with m_fields
    CalcHandler m_calcHandler;
    bool m_hasCalculatedFields = false; // whether calculate() has anything to do

    DataSetState m_state = DataSetState::Inactive;
    std::vector<std::unique_ptr<Row>> m_rows;
    QVector<Row *> m_view;
    // The server's text for each row it refused, by row id, until the row is reverted.
    QHash<Bookmark, QString> m_rejectMessages;
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;
    Bookmark m_nextId = 1;
    QVector<QVariant> m_buffer;
    Row *m_insertRow = nullptr;
    mutable const PackedRecord *m_readRecord = nullptr;
    mutable QVector<QVariant> *m_calcRecord = nullptr;

    QString m_filterText;
    std::unique_ptr<FilterExpression> m_filterExpression;
    bool m_filtered = false;

    QString m_indexFieldNames;
    QString m_indexName;
    QVector<IndexDef> m_indexDefs;

    bool m_readOnly = false;
    PostErrorHandler m_postErrorHandler;
    ReconcileHandler m_reconcileHandler;
    QVector<Aggregate> m_aggregates;

    int m_disableCount = 0;
    bool m_resetPending = false;

    // Lookups by text keys go through a hash per key field list, rebuilt after any change.
    quint64 m_dataVersion = 0;
    mutable quint64 m_lookupVersion = ~quint64(0);
    mutable QHash<QString, QHash<QString, const Row *>> m_lookupIndexes;

    ClientDataSet *m_master = nullptr;
    Field *m_masterField = nullptr;
    QVector<ClientDataSet *> m_details;
    bool m_loadingNested = false;
    bool m_writingBack = false;
};

// The steps of one open: begin on the dataset's thread (ClientDataSet::beginOpen), load on any
// one thread, finish on the dataset's thread again. open() takes them in one go.
//
// While the rows load, the dataset stays closed and unchanged; its calculated fields (those of
// a calculation handler, when it has no lookup fields) are computed as the rows arrive, on the
// loading threads, so a handler must read nothing but the row's own fields. A handler that
// fails there is run again for every row when the rows go in.
class ClientDataSet::Opening
{
public:
    explicit Opening(ClientDataSet &dataSet);
    ~Opening();
    Opening(const Opening &) = delete;
    Opening &operator=(const Opening &) = delete;

    // The request and the loading; a failure is kept for finish().
    void load() noexcept;
    // From any thread: the rows that still come are dropped, and load() ends with the reply,
    // so that the connection stays in step. finish() must not follow.
    void cancel();
    // The rows go in and the dataset opens (afterOpen); throws what load() met.
    void finish();

private:
    friend class ClientDataSet;
    ClientDataSet &m_dataSet;
    std::unique_ptr<Loader> m_loader;
    std::vector<std::unique_ptr<Row>> m_previousRows; // of a reopen: freed by load()
    std::exception_ptr m_failure;
};

// Applies the change logs of several datasets (a header and its lines) in one server
// transaction through the first dataset's connection; answers the number of failed rows.
// Each dataset's reconcile handler hears of its own failed rows.
int applyUpdates(const QList<ClientDataSet *> &dataSets, int maxErrors);

// The apply of a save that the operator may press again after a refusal: the rows an earlier
// apply of these datasets refused go once more, as they stand, with every other change, so that
// a refusal never drops what the operator entered. Answers the number of failed rows.
int applyRetrying(const QList<ClientDataSet *> &dataSets, int maxErrors);
