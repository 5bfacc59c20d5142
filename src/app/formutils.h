#pragma once
// The form helpers live in ui/formutils.h; this name is kept so code written against the
// former place still builds.
#include "ui/formutils.h"
