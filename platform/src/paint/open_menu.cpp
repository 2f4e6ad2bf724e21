// The open pop-up menu, over everything else in the window content: a white box with its items,
// the highlighted one inverted, separators as lines.
#include "controls/cf_text.h"
#include "input/input_internal.h"
#include "input/part_geometry.h"
#include "menus/menu_internal.h"
#include "paint/painter.h"

namespace velto::platform::paint {

void PaintOpenMenu(Painter& p, WindowRef window) {
  const std::optional<input::OpenMenu> menu = input::OpenMenuOf(window);
  if (!menu) return;
  cairo_save(p.cr);
  cairo_new_path(p.cr);
  p.Box(menu->bounds, 1, 0.35);
  const std::vector<std::string> texts = MenuItemTexts(menu->menu);
  for (UInt16 item = 1; item <= menu->items && item <= texts.size(); ++item) {
    const Rect r = input::MenuItemRect(*menu, item);
    const std::string& text = texts[item - 1];
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu->menu, item, &attributes);
    if (attributes & kMenuItemAttrSeparator) {
      const double y = (r.top + r.bottom) / 2.0 + 0.5;
      p.Line(r.left + 1, y, r.right - 1, y, 0.7);
      continue;
    }
    const bool highlighted = item == menu->highlighted;
    if (highlighted) {
      cairo_rectangle(p.cr, r.left + 1, r.top, r.right - r.left - 2, r.bottom - r.top);
      cairo_set_source_rgb(p.cr, 0.22, 0.42, 0.78);
      cairo_fill(p.cr);
    }
    const bool disabled = (attributes & kMenuItemAttrDisabled) != 0;
    if (highlighted) {
      // White text on the highlight: the painter's text is black or grey, so draw it here.
      cairo_save(p.cr);
      cairo_push_group(p.cr);
      p.Text(text, r.left + input::kMenuTextInset, r.top, r.bottom, 13, false, false);
      cairo_pattern_t* shape = cairo_pop_group(p.cr);
      cairo_set_source_rgb(p.cr, 1, 1, 1);
      cairo_mask(p.cr, shape);
      cairo_pattern_destroy(shape);
      cairo_restore(p.cr);
    } else {
      p.Text(text, r.left + input::kMenuTextInset, r.top, r.bottom, 13, false, disabled);
    }
  }
  cairo_restore(p.cr);
}

}  // namespace velto::platform::paint
