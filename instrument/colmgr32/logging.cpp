/*
 * Defines both log categories with warning as their default threshold.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcColmgrCalls, "halvorn.colmgr.calls", QtWarningMsg)
Q_LOGGING_CATEGORY(lcColmgrEvents, "halvorn.colmgr.events", QtWarningMsg)
