#pragma once
// libpq, for the bulk import over a QPSQL connection, without linking it: see LibPq.cpp. The
// functions of libpq-fe.h that ServerCopy calls are defined there and forward to the libpq the
// driver loaded.

namespace shelflabels {

// Whether the libpq of Qt's QPSQL driver is in the process with every function the import calls;
// false before a PostgreSQL master was opened.
bool libPqLoaded();
// The same for what opening a master calls: a connection of its own to learn why the server
// refused one (its SQLSTATE), and the handler of the server's notices.
bool libPqConnectLoaded();

}  // namespace shelflabels
