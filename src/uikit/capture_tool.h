#ifndef UIKIT_CAPTURE_TOOL_H_
#define UIKIT_CAPTURE_TOOL_H_

// The screenshot tool's drawing tools, as the tool bar's options choose them.
enum CaptureTool : int {
  kToolNone = 0,
  kToolRectangle = 1,
  kToolEllipse = 2,
  kToolLine = 3,
  kToolArrow = 4,
  kToolText = 5,
  kToolBrush = 6,
  kToolMosaic = 7,
  kToolFrostedGlass = 8,
};

// What a stroke paints with: its pen colour, or a filtered copy of the picture under it.
enum FilterKind : int {
  kFilterNone = 0,
  kFilterMosaic = 1,
  kFilterFrostedGlass = 2,
};

#endif  // UIKIT_CAPTURE_TOOL_H_
