#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The little of SQL the archive needs, over either engine: statements with
// parameters $1, $2, ... (numbered, used anywhere and more than once; no "$"
// in the statements' own texts), rows read one at a time, transactions. The archive's queries are written once against
// this.

// Anything the database refused or could not do; the text names the
// operation and the engine's reason, never a password.
class ArchiveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class SqlEngine { Sqlite, Postgres };

class SqlStatement
{
public:
    virtual ~SqlStatement() = default;
    virtual void bindNull(int index) = 0;
    virtual void bind(int index, std::int64_t value) = 0;
    virtual void bind(int index, double value) = 0;
    virtual void bind(int index, std::string_view text) = 0;
    virtual void bindBlob(int index, std::string_view bytes) = 0;
    // Runs the statement (at the first call) and moves to the next row:
    // false when there is none.
    virtual bool next() = 0;
    virtual bool isNull(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual std::string blob(int column) const = 0;
    // Ready to run again with new parameters.
    virtual void reset() = 0;
};

class SqlConnection
{
public:
    virtual ~SqlConnection() = default;
    virtual SqlEngine engine() const = 0;
    // Runs statements that take no parameters and return no rows.
    virtual void execute(const std::string& sql) = 0;
    virtual std::unique_ptr<SqlStatement> prepare(const std::string& sql) = 0;
    // The address as it may be shown: without a password.
    virtual std::string shownAddress() const = 0;
};

// One value of the first row of sql, or none when it returns no row or NULL.
std::optional<std::int64_t> queryInteger(SqlConnection& db, const std::string& sql);

// A transaction: committed by commit(), rolled back when left without.
class SqlTransaction
{
public:
    explicit SqlTransaction(SqlConnection& db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    void commit();

private:
    SqlConnection& m_db;
    bool m_open = true;
};
