#pragma once

// The hall's sizes by the window's shape.
class HallLayout {
public:
    HallLayout() = delete;

    // Landscape windows at least this much wider than tall get a third column.
    static constexpr double WIDE_ASPECT = 1.5;

    struct Shape {
        int columns;       // of the game grid
        bool cards_fill;   // each card widens to the grid's width; else it keeps its own width
        int nick_size;     // font size of the name in the header
        bool nick_clip;    // the name widens and is cut with an ellipsis
        bool top_spring;   // the header's spacer is shown
        bool operator==(const Shape&) const = default;
    };

    // aspect: the visible area's width over its height (the window's, which the scene shares).
    [[nodiscard]] static Shape of(bool portrait, double aspect);
};
