/*
 * Checks that time running out is ignored while a hand-over holds on, counts after HandOver, and
 * cannot undo an ended run.
 */
#include "terminal/visit_end.h"

#include <gtest/gtest.h>

using dozey::VisitEnd;

TEST(VisitEnd, TheTimeRunningOutLeavesAHandOverInProgressAlone) {
  VisitEnd end;
  end.HoldOn();
  end.TimeRunsOut();
  EXPECT_TRUE(end.HoldingOn());
  EXPECT_FALSE(end.TimeExpiring());
  end.HandOver();
  EXPECT_FALSE(end.HoldingOn());
  end.TimeRunsOut();
  EXPECT_TRUE(end.TimeExpiring());
  end.EndRun();
  end.TimeRunsOut();
  EXPECT_TRUE(end.RunEnded());
}
