// Log categories of the stand-in manager, quiet unless switched on
// (--verbose, or QT_LOGGING_RULES="halvorn.colmgr.*.info=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcColmgrCalls)
Q_DECLARE_LOGGING_CATEGORY(lcColmgrEvents)
