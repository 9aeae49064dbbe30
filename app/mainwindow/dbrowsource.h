#pragma once
// Where a recordset's rows come from. A RowSource gives the rows of one query or table by
// position, fetching them as they are asked for; a Recordset (dbrecordset.h) is the cursor
// over it. Sources never keep a statement open longer than needed, and end it when their
// connection closes.
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

namespace dao {

class Connection;

class RowSource {
  public:
    explicit RowSource(std::shared_ptr<Connection> connection);
    virtual ~RowSource();
    RowSource(const RowSource&) = delete;
    RowSource& operator=(const RowSource&) = delete;

    const QStringList& fieldNames() const { return names_; }
    // The index of a field by name, in any letter case; -1 when there is none.
    int fieldIndex(const QString& name) const;

    // The number of rows.
    virtual int count() = 0;
    // The values of row `pos` (0-based), or null past the last row. The pointer stays valid
    // until the next call. Raises DaoError (errObjectClosed once the connection is closed).
    virtual const QVariantList* row(int pos) = 0;
    // The position of the first row at or after `from` whose field equals `value` (a null
    // value finds NULL); -1 when none does.
    virtual int find(int from, int field, const QVariant& value);
    // Ends any statement still open (the connection is closing, or the cursor is done).
    virtual void release() {}

    // Counts the changes of stored rows (an edit through a grid): a recordset reads its
    // current row again when it changed.
    quint64 generation() const { return generation_; }

    Connection& connection() const;

  protected:
    // Sets the field names (once, when the source is made).
    void setFieldNames(const QStringList& names);

    std::shared_ptr<Connection> connection_;
    QStringList names_;
    quint64 generation_ = 0;
};

// The rows of one SELECT statement with its parameters, read forward in chunks; going back
// before the chunk at hand runs the statement again. A result that fits in one chunk is read
// whole at once, so its statement is already ended when the recordset opens. RecordCount asks
// the engine to count the statement's rows.
class QueryRowSource : public RowSource {
  public:
    // Runs the statement; a statement the engine refuses raises DaoError here.
    QueryRowSource(std::shared_ptr<Connection> connection, const QString& sql,
                   const QVariantList& params);
    ~QueryRowSource() override;

    int count() override;
    const QVariantList* row(int pos) override;
    void release() override;

  private:
    void restart();
    bool step();

    QString sql_;
    QVariantList params_;
    std::optional<QSqlQuery> query_;
    int queryPos_ = -1; // the row the open statement stands on
    QList<QVariantList> chunk_;
    int chunkStart_ = 0;
    int count_ = -1; // known once counted or read to the end
};

// Equal as the engine compares values: numbers by value whatever their type, texts exactly,
// NULL only to NULL.
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace dao
