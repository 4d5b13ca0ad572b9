#pragma once

#include "archive/SqlConnection.h"

#include <string>

struct pg_conn;

// An archive on a PostgreSQL server, through libpq, at a postgresql:// address.
class PostgresConnection : public SqlConnection
{
public:
    explicit PostgresConnection(const std::string& address);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    SqlEngine engine() const override { return SqlEngine::Postgres; }
    void execute(const std::string& sql) override;
    std::unique_ptr<SqlStatement> prepare(const std::string& sql) override;
    std::string shownAddress() const override { return m_shown; }

private:
    pg_conn* m_db = nullptr;
    std::string m_shown;
};

// address without its password, whether written in the user part or as a
// "password=" parameter.
std::string redactedPostgresAddress(const std::string& address);
