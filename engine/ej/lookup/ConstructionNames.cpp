/*
 * Answers whether a string is one of a fixed set of construction names, by an exact,
 * case-sensitive match.
 */
#include "engine/ej/lookup/ConstructionNames.h"

#include <set>
#include <string>

namespace pennaro {

namespace {

const std::set<std::string, std::less<>>& ConstructionNames() {
    // Built on the first call and kept for later ones. The set sorts itself, so the order of the
    // names here does not matter. std::less<> lets contains take a string_view without making a
    // std::string for each test, which helps because the companion filter may ask about several
    // fields of each item.
    static const std::set<std::string, std::less<>> names = {
        "around_timehr",   "as_clause",          "at_beck_and_call", "at_mercy",
        "at_someones_feet", "beginning_concluding", "by_year",        "during_year",
        "feet_foremost",   "for_sake",           "from_into",        "from_through",
        "from_till",       "from_to",            "golfnum_down",     "in_age",
        "in_behalf",       "in_month_year",      "in_ones_hair",     "in_ones_way",
        "in_since",        "in_time",            "in_year",          "into_trouble",
        "like_x",          "of_the_way_through", "of_year",          "on_behalf",
        "on_day_mo_year",  "on_day_month_year",  "on_someones_neck", "one_ft_from_hole",
        "over_dead_body",  "past_years_old",     "thanks_to",        "through_month_year",
        "through_year",    "tied",               "time_mo_year",     "to",
        "to_ones_advantage", "to_ones_attention", "two_and_two",     "under_someones_feet",
        "upto",            "wherever",           "with_to_come",     "with_to_play",
        "x_times",
    };
    return names;
}

}  // namespace

bool IsConstructionName(std::string_view name) {
    return ConstructionNames().contains(name);
}

}  // namespace pennaro
