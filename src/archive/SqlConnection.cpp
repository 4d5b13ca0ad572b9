#include "archive/SqlConnection.h"

std::optional<std::int64_t> queryInteger(SqlConnection& db, const std::string& sql)
{
    const std::unique_ptr<SqlStatement> statement = db.prepare(sql);
    if (!statement->next() || statement->isNull(0))
        return std::nullopt;
    return statement->integer(0);
}

SqlTransaction::SqlTransaction(SqlConnection& db) : m_db(db)
{
    // SQLite: take the writer's lock now, not at the first write, so two
    // takers-in queue rather than one failing half-way.
    m_db.execute(m_db.engine() == SqlEngine::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqlTransaction::~SqlTransaction()
{
    if (m_open) {
        try {
            m_db.execute("ROLLBACK");
        } catch (const ArchiveError&) {
            // The connection is gone; the engine rolls back on its own.
        }
    }
}

void SqlTransaction::commit()
{
    m_db.execute("COMMIT");
    m_open = false;
}
