#pragma once
// Fits a grid panel's rows and columns to the controls it holds: every row and column becomes
// absolute-sized to what its controls need (their size plus their cell margins); a control over
// several rows or columns grows the last of them by what the others do not cover. The panel then
// takes the height of its rows and, unless its width comes from its alignment (top, bottom or
// client), the width of its columns; with such an alignment the last column keeps its size.
// Meant for items that keep their own size (TVrGridPanel::Placer); a panel that is nil or
// hidden is left alone.

class TVrGridPanel;

void AjusterGridPanel(TVrGridPanel* P);
