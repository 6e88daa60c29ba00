#pragma once

namespace dozey {

struct Door;

// The daily news of the square and of the inn: the dream has none to show.
void DailyNews(Door& door);

}  // namespace dozey
