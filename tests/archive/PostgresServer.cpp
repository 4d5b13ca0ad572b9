#include "PostgresServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glob.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(command + " failed:\n" + output);
    return output;
}

std::string serverBin()
{
    glob_t found = {};
    std::string bin;
    if (::glob("/usr/lib/postgresql/*/bin/pg_ctl", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        bin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    ::globfree(&found);
    if (bin.empty())
        throw std::runtime_error("no PostgreSQL server found under /usr/lib/postgresql (Debian's postgresql package)");
    return bin;
}

} // namespace

PostgresServer& PostgresServer::shared()
{
    static PostgresServer server;
    return server;
}

PostgresServer::PostgresServer() : m_bin(serverBin())
{
    char pattern[] = "/tmp/qd-postgres-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a folder for the server");
    m_dir = pattern;
    if (::geteuid() == 0) {
        m_user = "postgres";
        const passwd* account = ::getpwnam(m_user.c_str());
        if (!account)
            throw std::runtime_error("no postgres account to run the server as");
        if (::chown(m_dir.c_str(), account->pw_uid, account->pw_gid) != 0)
            throw std::runtime_error("cannot hand the server's folder to postgres");
    }
    m_port = 20000 + static_cast<int>(::getpid() % 20000);
    const std::string as = m_user.empty() ? "" : "runuser -u " + m_user + " -- ";
    run(as + m_bin + "/initdb -A trust -U tester -E UTF8 --locale=C -D " + quoted(m_dir + "/data"));
    run(as + m_bin + "/pg_ctl -w -s -D " + quoted(m_dir + "/data") + " -l " + quoted(m_dir + "/log") + " -o " +
        quoted("-k " + m_dir + " -p " + std::to_string(m_port) + " -c listen_addresses= -c fsync=off") + " start");
}

PostgresServer::~PostgresServer()
{
    const std::string as = m_user.empty() ? "" : "runuser -u " + m_user + " -- ";
    try {
        run(as + m_bin + "/pg_ctl -w -s -m immediate -D " + quoted(m_dir + "/data") + " stop");
    } catch (const std::exception&) {
        // Already gone; the folder goes all the same.
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::string PostgresServer::address(const std::string& name) const
{
    return "postgresql://tester@/" + name + "?host=" + m_dir + "&port=" + std::to_string(m_port);
}

std::string PostgresServer::psql(const std::string& name, const std::string& sql) const
{
    return run(m_bin + "/psql -X -q -t -A -v ON_ERROR_STOP=1 " + quoted(address(name)) + " -c " + quoted(sql));
}

std::string PostgresServer::newDatabase()
{
    const std::string name = "archive" + std::to_string(++m_databases);
    psql("postgres", "CREATE DATABASE " + name);
    return name;
}
