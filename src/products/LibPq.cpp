// libpq's functions for the bulk import to a server, taken at run time from the libpq that Qt's
// QPSQL driver loaded for the connection. Linking libpq instead would load it and the twenty-odd
// libraries it needs (TLS, Kerberos, LDAP) at every start of the program, a PDF export included,
// where only an import to a PostgreSQL master uses it. The functions keep libpq's own names and
// types, so the code that calls them reads as plain libpq.

#include "products/LibPq.h"

#include <dlfcn.h>
#include <libpq-fe.h>
#include <link.h>

#include <atomic>
#include <cstring>
#include <string>

namespace shelflabels {

namespace {

// The path of the libpq already in the process, whatever its version in the name.
int findLibPq(dl_phdr_info *info, size_t, void *found)
{
    const char *name = info->dlpi_name;
    const char *base = name ? std::strrchr(name, '/') : nullptr;
    base = base ? base + 1 : name;
    if (base && std::strncmp(base, "libpq.so", 8) == 0) {
        *static_cast<std::string *>(found) = name;
        return 1;
    }
    return 0;
}

void *libPq()
{
    // Looked for on every call until the driver has loaded it; never loaded from here.
    static std::atomic<void *> handle{nullptr};
    if (!handle) {
        std::string path;
        dl_iterate_phdr(findLibPq, &path);
        if (!path.empty())
            handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    }
    return handle;
}

template <typename Function> Function resolved(const char *name)
{
    void *lib = libPq();
    return lib ? reinterpret_cast<Function>(::dlsym(lib, name)) : nullptr;
}

#define SHELFLABELS_LIBPQ(name) static const auto real = resolved<decltype(&::name)>(#name)

}  // namespace

bool libPqConnectLoaded()
{
    for (const char *name :
         {"PQconnectStartParams", "PQconnectPoll", "PQsetErrorVerbosity", "PQsocket",
          "PQconnectionNeedsPassword", "PQfinish", "PQsetNoticeProcessor", "PQerrorMessage"})
        if (!resolved<void *>(name))
            return false;
    return true;
}

bool libPqLoaded()
{
    for (const char *name : {"PQclear", "PQerrorMessage", "PQexec", "PQgetResult", "PQputCopyData",
                             "PQputCopyEnd", "PQresultErrorMessage", "PQresultStatus"})
        if (!resolved<void *>(name))
            return false;
    return true;
}

// Each of these is reached only after libPqLoaded() said yes.
extern "C" {

void PQclear(PGresult *result)
{
    SHELFLABELS_LIBPQ(PQclear);
    real(result);
}

char *PQerrorMessage(const PGconn *conn)
{
    SHELFLABELS_LIBPQ(PQerrorMessage);
    return real(conn);
}

PGresult *PQexec(PGconn *conn, const char *query)
{
    SHELFLABELS_LIBPQ(PQexec);
    return real(conn, query);
}

PGresult *PQgetResult(PGconn *conn)
{
    SHELFLABELS_LIBPQ(PQgetResult);
    return real(conn);
}

int PQputCopyData(PGconn *conn, const char *buffer, int nbytes)
{
    SHELFLABELS_LIBPQ(PQputCopyData);
    return real(conn, buffer, nbytes);
}

int PQputCopyEnd(PGconn *conn, const char *errormsg)
{
    SHELFLABELS_LIBPQ(PQputCopyEnd);
    return real(conn, errormsg);
}

char *PQresultErrorMessage(const PGresult *res)
{
    SHELFLABELS_LIBPQ(PQresultErrorMessage);
    return real(res);
}

ExecStatusType PQresultStatus(const PGresult *res)
{
    SHELFLABELS_LIBPQ(PQresultStatus);
    return real(res);
}

PGconn *PQconnectStartParams(const char *const *keywords, const char *const *values,
                             int expand_dbname)
{
    SHELFLABELS_LIBPQ(PQconnectStartParams);
    return real(keywords, values, expand_dbname);
}

PostgresPollingStatusType PQconnectPoll(PGconn *conn)
{
    SHELFLABELS_LIBPQ(PQconnectPoll);
    return real(conn);
}

PGVerbosity PQsetErrorVerbosity(PGconn *conn, PGVerbosity verbosity)
{
    SHELFLABELS_LIBPQ(PQsetErrorVerbosity);
    return real(conn, verbosity);
}

int PQsocket(const PGconn *conn)
{
    SHELFLABELS_LIBPQ(PQsocket);
    return real(conn);
}

int PQconnectionNeedsPassword(const PGconn *conn)
{
    SHELFLABELS_LIBPQ(PQconnectionNeedsPassword);
    return real(conn);
}

void PQfinish(PGconn *conn)
{
    SHELFLABELS_LIBPQ(PQfinish);
    real(conn);
}

PQnoticeProcessor PQsetNoticeProcessor(PGconn *conn, PQnoticeProcessor proc, void *arg)
{
    SHELFLABELS_LIBPQ(PQsetNoticeProcessor);
    return real(conn, proc, arg);
}
}  // extern "C"

}  // namespace shelflabels
