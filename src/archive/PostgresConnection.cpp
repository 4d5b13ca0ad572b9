/*
 * Implements SqlConnection over libpq. Plain statements run through PQexec. prepare hands out
 * statements that keep their parameters as text, or as raw bytes for blobs, send the query at the
 * first next() and read rows one at a time. libpq takes no other query while results are pending,
 * so a statement must be read to its end or reset before the next one starts. Errors become
 * one-line ArchiveError messages headed by the address with its password removed.
 */
#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <charconv>
#include <vector>

namespace {

// libpq's messages run over lines ("...failed: ...\n\tIs the server running
// ...?"); a message here is one line.
std::string oneLine(const std::string& why)
{
    std::string out;
    for (char c : why) {
        // Each run of line breaks and tabs becomes one space, so "failed: x\n\tIs" gives "failed:
        // x Is". A trailing newline leaves a space that the loop below trims.
        if (c == '\n' || c == '\t' || c == '\r') {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string reasonOf(pg_conn* db)
{
    return oneLine(PQerrorMessage(db));
}

class PostgresStatement : public SqlStatement
{
public:
    PostgresStatement(pg_conn* db, const std::string& shown, std::string sql)
        : m_db(db), m_shown(shown), m_sql(std::move(sql))
    {}
    ~PostgresStatement() override { drain(); }
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    // Param{} has present false, so start sends a null pointer, which the server takes as NULL.
    void bindNull(int index) override { slot(index) = Param{}; }
    void bind(int index, std::int64_t value) override { slot(index) = {std::to_string(value), false, true}; }
    void bind(int index, double value) override
    {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr; // shortest exact form
        slot(index) = {std::string(text, end), false, true};
    }
    void bind(int index, std::string_view text) override { slot(index) = {std::string(text), false, true}; }
    // The binary flag makes start send these bytes in format 1, raw and unescaped.
    void bindBlob(int index, std::string_view bytes) override { slot(index) = {std::string(bytes), true, true}; }

    // The query leaves only at the first next(), so every bind must come before it. Each call
    // frees the previous row. A single-tuple result is the new row, and the closing TUPLES_OK or
    // COMMAND_OK ends the rows. Any other status drains what is left before throwing, so the
    // connection can take the next query.
    bool next() override
    {
        if (!m_started) {
            start();
            m_started = true;
        }
        clearRow();
        PGresult* result = PQgetResult(m_db);
        if (!result)
            return false;
        switch (PQresultStatus(result)) {
        case PGRES_SINGLE_TUPLE:
            m_row = result;
            return true;
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
            PQclear(result);
            drain();
            return false;
        default: {
            const std::string why = PQresultErrorMessage(result);
            PQclear(result);
            drain();
            throw ArchiveError(m_shown + ": " + oneLine(why));
        }
        }
    }
    // These accessors read row 0 of the result kept by the last next() that returned true.
    bool isNull(int column) const override { return PQgetisnull(m_row, 0, column) != 0; }
    std::int64_t integer(int column) const override
    {
        std::int64_t value = 0;
        const char* text = PQgetvalue(m_row, 0, column);
        // Results come back as text (result format 0 in start) and are parsed here; if parsing
        // fails, value stays 0.
        std::from_chars(text, text + PQgetlength(m_row, 0, column), value);
        return value;
    }
    double real(int column) const override
    {
        double value = 0;
        const char* text = PQgetvalue(m_row, 0, column);
        std::from_chars(text, text + PQgetlength(m_row, 0, column), value);
        return value;
    }
    std::string text(int column) const override
    {
        return std::string(PQgetvalue(m_row, 0, column), static_cast<std::size_t>(PQgetlength(m_row, 0, column)));
    }
    std::string blob(int column) const override
    {
        std::size_t length = 0;
        // A bytea column read as text arrives escaped; PQunescapeBytea restores the bytes, which
        // are copied out before PQfreemem.
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(m_row, 0, column)), &length);
        if (!bytes)
            throw ArchiveError(m_shown + ": out of memory");
        std::string out(reinterpret_cast<const char*>(bytes), length);
        PQfreemem(bytes);
        return out;
    }
    // Drains pending results and forgets the parameters, so the next next() sends the query afresh
    // with the new binds.
    void reset() override
    {
        drain();
        m_params.clear();
        m_started = false;
    }

private:
    struct Param
    {
        std::string value;
        bool binary = false;
        bool present = false; // false: NULL
    };

    // Parameters count from 1: binding index 3 first grows the vector to three entries, and the
    // two before it stay NULL.
    Param& slot(int index)
    {
        if (m_params.size() < static_cast<std::size_t>(index))
            m_params.resize(static_cast<std::size_t>(index));
        return m_params[static_cast<std::size_t>(index - 1)];
    }

    // Types are left for the server to infer (null type array), and lengths matter only to binary
    // values. PQsetSingleRowMode has to follow the send at once, before any result is read.
    void start()
    {
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const Param& p : m_params) {
            values.push_back(p.present ? p.value.data() : nullptr);
            lengths.push_back(static_cast<int>(p.value.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        if (!PQsendQueryParams(m_db, m_sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                               lengths.data(), formats.data(), 0))
            throw ArchiveError(m_shown + ": " + reasonOf(m_db));
        // Rows one at a time: a year of strokes is never held at once.
        PQsetSingleRowMode(m_db);
    }

    void clearRow()
    {
        PQclear(m_row);
        m_row = nullptr;
    }

    // PQgetResult returns null only when the query is finished. The flag keeps this from waiting
    // on a connection where nothing was sent.
    void drain()
    {
        clearRow();
        if (!m_started)
            return;
        while (PGresult* rest = PQgetResult(m_db))
            PQclear(rest);
        m_started = false;
    }

    pg_conn* m_db;
    std::string m_shown;
    std::string m_sql;
    std::vector<Param> m_params;
    PGresult* m_row = nullptr;
    bool m_started = false;
};

} // namespace

PostgresConnection::PostgresConnection(const std::string& address) : m_shown(redactedPostgresAddress(address))
{
    m_db = PQconnectdb(address.c_str());
    if (!m_db || PQstatus(m_db) != CONNECTION_OK) {
        // The reason is read before PQfinish frees the connection that holds the message.
        const std::string why = m_db ? reasonOf(m_db) : "out of memory";
        PQfinish(m_db);
        m_db = nullptr;
        throw ArchiveError(m_shown + ": cannot connect: " + why);
    }
    // Notices ("relation already exists, skipping") are no business of the user's.
    PQsetNoticeProcessor(
        m_db, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection()
{
    PQfinish(m_db);
}

void PostgresConnection::execute(const std::string& sql)
{
    PGresult* result = PQexec(m_db, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    // A null result from PQexec has an error status, so it too is reported; the reason is taken
    // before PQclear.
    const std::string why = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? std::string() : reasonOf(m_db);
    PQclear(result);
    if (!why.empty())
        throw ArchiveError(m_shown + ": " + why);
}

std::unique_ptr<SqlStatement> PostgresConnection::prepare(const std::string& sql)
{
    // Only builds the object; nothing reaches the server until its first next().
    return std::make_unique<PostgresStatement>(m_db, m_shown, sql);
}

std::string redactedPostgresAddress(const std::string& address)
{
    std::string out = address;
    const std::size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        const std::size_t authority = scheme + 3;
        const std::size_t end = out.find_first_of("/?", authority);
        const std::size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
        if (at != std::string::npos && at >= authority) {
            const std::size_t colon = out.find(':', authority);
            if (colon != std::string::npos && colon < at)
                out.erase(colon, at - colon);
        }
    }
    // A password given as a parameter goes with its value.
    for (std::size_t p; (p = out.find("password=")) != std::string::npos;) {
        // A parameter followed by '&' goes together with that '&'. The last one goes with the
        // character before it: "db?sslmode=x&password=pw" ends as "db?sslmode=x".
        const std::size_t before = p > 0 ? p - 1 : p;
        const std::size_t stop = out.find('&', p);
        if (stop == std::string::npos)
            out.erase(before);
        else
            out.erase(p, stop + 1 - p);
    }
    return out;
}
