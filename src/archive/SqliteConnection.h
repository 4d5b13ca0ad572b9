#pragma once

#include "archive/SqlConnection.h"

#include <string>

struct sqlite3;

// An archive file through SQLite. The file is created when missing (its mode
// from the user's umask, as any file the user makes); a file that is no
// database is refused at the first statement.
class SqliteConnection : public SqlConnection
{
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlEngine engine() const override { return SqlEngine::Sqlite; }
    void execute(const std::string& sql) override;
    std::unique_ptr<SqlStatement> prepare(const std::string& sql) override;
    std::string shownAddress() const override { return m_path; }

private:
    sqlite3* m_db = nullptr;
    std::string m_path;
};
