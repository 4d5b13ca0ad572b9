#pragma once

#include <string>

// A PostgreSQL server of the tests' own: initdb in a temporary folder, a
// socket in it and no TCP port, started on first use and stopped when the
// test program ends. Run as root, the server runs as the "postgres" account
// (initdb refuses root).
class PostgresServer
{
public:
    // The one server of this test program; started when first asked for.
    static PostgresServer& shared();

    // A new, empty database and its postgresql:// address.
    std::string newDatabase();
    // The address of database name.
    std::string address(const std::string& name) const;
    // Runs sql in database name through psql; its output.
    std::string psql(const std::string& name, const std::string& sql) const;

    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

private:
    PostgresServer();

    std::string m_bin;  // the server's programs
    std::string m_dir;  // data and socket
    std::string m_user; // the account the server runs as, "" for ours
    int m_port = 0;
    int m_databases = 0;
};
