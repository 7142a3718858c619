#include "core/ArticleEnregistrement.h"
