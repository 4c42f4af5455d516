#pragma once

// Rows [First, End) of a picture or an output; empty when First >= End.
struct RowSpan {
  int First = 0;
  int End = 0;
  bool Empty() const { return First >= End; }
};

// Picture rows that need drawing, top to bottom, as a few spans: spans close
// to each other are joined, since every span costs the host a request to its display.
struct DirtyRows {
  static constexpr int MaxSpans = 16;
  static constexpr int JoinGap = 8;  // rows between two spans that are drawn anyway
  RowSpan Spans[MaxSpans];
  int Count = 0;

  bool Empty() const { return Count == 0; }
  // Spans must come in order, each below the last.
  void Add(RowSpan s) {
    if (s.Empty()) return;
    if (Count > 0 && (s.First - Spans[Count - 1].End <= JoinGap || Count == MaxSpans)) {
      if (s.End > Spans[Count - 1].End) Spans[Count - 1].End = s.End;
      return;
    }
    Spans[Count++] = s;
  }
};
