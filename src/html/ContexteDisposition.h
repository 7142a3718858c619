#pragma once
// The state of one layout pass over an HTML document (a measuring pass, a painting pass, or the
// measuring sub-passes they start). `Draw` makes one and hands it down every routine.

struct TContexteDisposition {};
