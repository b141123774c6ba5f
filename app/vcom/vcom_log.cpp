/*
 * Defines the logging category whose name Qt's filter rules can match.
 */
#include "app/vcom/vcom_log.h"

Q_LOGGING_CATEGORY(lcVcom, "velmora.vcom")
