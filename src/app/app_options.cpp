/*
 * Holds the single AppOptions object, which starts with the header's defaults.
 */
#include "app/app_options.h"

AppOptions appOptions;
