#pragma once
// RowReader: a forward-only walk over the rows of one SELECT through the engine's own
// statement, for readers of many rows (the CSV export, the redraw of a log) that need neither
// a cursor nor the values as QVariants: each cell is read where the engine holds it, so a
// walk costs what the engine's own tools pay.
//
// A reader ends its statement when it is destroyed. While it is open, no other statement
// runs on its database (the walks that use it run none).
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3_stmt;

namespace dao {

class Connection;

class RowReader {
  public:
    // Prepares the statement and binds its parameters (as Connection binds them); one the
    // engine refuses raises DaoError.
    RowReader(std::shared_ptr<Connection> connection, const QString& sql,
              const QVariantList& params = {});
    ~RowReader();
    RowReader(RowReader&& other) noexcept;
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;
    RowReader& operator=(RowReader&&) = delete;

    // Steps to the next row (the first at the first call); false after the last. A failure
    // of the engine raises DaoError.
    bool Next();

    int ColumnCount() const;
    // The current row's cells, as the engine stores them: NULL, a number (integer or real),
    // or text (and bytes), given as its UTF-8 bytes, valid until the next step.
    bool IsNull(int column) const;
    bool IsNumber(int column) const;
    double Number(int column) const;
    QByteArrayView Text(int column) const;
    // The cell as the database driver gives it to a query: NULL as a null QString, integers
    // as qlonglong, reals as double, text as QString, bytes as QByteArray.
    QVariant Value(int column) const;

  private:
    int bind(int index, const QVariant& value);

    std::shared_ptr<Connection> connection_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace dao
