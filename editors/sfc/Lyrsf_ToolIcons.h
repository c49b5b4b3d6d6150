#pragma once
// The drawn pictures of the SFC bar: the chart's tools and elements and the
// action block commands of the code view.
#include <QIcon>

// The picture of an SFC bar command; a null icon for another command.
QIcon Lyrsf_ChartToolIcon(int command);
