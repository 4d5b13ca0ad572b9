#include "SqliteConnection.h"

#include <sqlite3.h>

#include <climits>
#include <sys/stat.h>

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& path, const std::string& what)
{
    throw ArchiveError(path + ": " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

class SqliteStatement : public SqlStatement
{
public:
    SqliteStatement(sqlite3* db, const std::string& path, const std::string& sql) : m_db(db), m_path(path)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK)
            fail(m_db, m_path, "cannot prepare a statement");
    }
    ~SqliteStatement() override { sqlite3_finalize(m_statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bindNull(int index) override { check(sqlite3_bind_null(m_statement, index)); }
    void bind(int index, std::int64_t value) override { check(sqlite3_bind_int64(m_statement, index, value)); }
    void bind(int index, double value) override { check(sqlite3_bind_double(m_statement, index, value)); }
    void bind(int index, std::string_view text) override
    {
        // A null pointer would bind NULL, not the empty text.
        check(sqlite3_bind_text64(m_statement, index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    }
    void bindBlob(int index, std::string_view bytes) override
    {
        check(
            sqlite3_bind_blob64(m_statement, index, bytes.data() ? bytes.data() : "", bytes.size(), SQLITE_TRANSIENT));
    }
    bool next() override
    {
        const int step = sqlite3_step(m_statement);
        if (step == SQLITE_ROW)
            return true;
        if (step == SQLITE_DONE)
            return false;
        fail(m_db, m_path, "a statement failed");
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::int64_t integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    double real(int column) const override { return sqlite3_column_double(m_statement, column); }
    std::string text(int column) const override
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))) : std::string();
    }
    std::string blob(int column) const override
    {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))) : std::string();
    }
    void reset() override
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

private:
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            fail(m_db, m_path, "cannot bind a value");
    }

    sqlite3* m_db;
    std::string m_path;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace

SqliteConnection::SqliteConnection(const std::string& path) : m_path(path)
{
    // Said plainly here; the flag below keeps a link swapped in later out too.
    struct stat st = {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        throw ArchiveError(path + ": a symbolic link; an archive is not opened through one");
    // No URI names, no shared cache: the path is a file and nothing else; and
    // no symbolic link, which someone may have planted in a shared folder to
    // have the archive written into a file of their choosing.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw ArchiveError(path + ": cannot open the archive: " + why);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another process taking strokes in holds the writer's lock for a batch;
    // wait for it rather than fail.
    sqlite3_busy_timeout(m_db, 30000);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(m_db);
}

void SqliteConnection::execute(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw ArchiveError(m_path + ": " + why);
    }
}

std::unique_ptr<SqlStatement> SqliteConnection::prepare(const std::string& sql)
{
    // "$2" is a name to SQLite, numbered by where it first appears; "?2" is
    // the second parameter wherever it stands, as "$2" is to PostgreSQL.
    // Parameters that stand in order, each once, become a plain "?": SQLite
    // looks each "?n" up among those before it, which a statement of a
    // thousand parameters (a batch of strokes) pays for a million times.
    std::string numbered = sql;
    std::string plain;
    plain.reserve(sql.size());
    bool inOrder = true;
    long next = 1;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] != '$' || i + 1 == sql.size() || sql[i + 1] < '0' || sql[i + 1] > '9') {
            plain += sql[i];
            continue;
        }
        numbered[i] = '?';
        std::size_t end = i + 1;
        long n = 0;
        for (; end < sql.size() && sql[end] >= '0' && sql[end] <= '9'; ++end)
            n = n * 10 + (sql[end] - '0');
        inOrder = inOrder && n == next++;
        plain += '?';
        i = end - 1;
    }
    return std::make_unique<SqliteStatement>(m_db, m_path, inOrder ? plain : numbered);
}
