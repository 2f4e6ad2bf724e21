/*
 * Picks an icon source in the order resource id, system icon, built-in logo, and makes an icon
 * control from it. Calculate puts the built-in number and the size into the view's scope, and
 * Create reads the number back from there. For the two sources that yield an IconRef, the widget
 * keeps the reference in fIcon until its destructor releases it. When no icon can be had, Create
 * still finishes the widget, with a null control.
 */
#include "layout/widgets/vro_icon.h"

#include "layout/view/scope_helpers.h"
#include "platform/cf_bundle.h"
#include "platform/files.h"
#include "platform/system.h"

namespace velto::tolv {

namespace {

// The logo is shown as a square of this size around the laid-out box's centre.
constexpr int16_t kLogoSize = 128;
constexpr int16_t kLogoHalfWidth = 64;
// Only 26 of the 128 rows lie above the centre and 102 below it. A box from 0 to 32 both ways has
// its centre at 16, so the square runs from -48 to 80 across and from -10 to 118 down.
constexpr int16_t kLogoTopAboveCentre = 26;
constexpr OSType kLogoIconCreator = FourCC("VLTO");
constexpr OSType kLogoIconType = FourCC("XMPL");

}  // namespace

CVroBox* CVroIcon::Make() {
  return new CVroIcon;
}

CVroIcon::~CVroIcon() {
  // Stays null for an icon resource, which the control is given by number instead.
  if (fIcon != nullptr) ReleaseIconRef(fIcon);
}

void CVroIcon::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  ScopeCopyInt(own, params, "builtin_icon");
  SetGivenSizeOrMetrics(params, own, "gIconWidth", "gIconHeight");
}

CVroBox* CVroIcon::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  const int32_t resourceId = ScopeInt(own, "resource_id", 0);
  const int32_t builtin = ScopeInt(own, "builtin_icon", 0);
  ControlButtonContentInfo content{};
  if (resourceId != 0) {
    content.contentType = kControlContentCIconRes;
    content.u.resID = static_cast<SInt16>(resourceId);
  } else if (builtin != 0 && builtin != kBuiltinLogoIcon) {
    ::GetIconRef(kOnSystemDisk, kSystemIconsCreator, static_cast<OSType>(builtin), &fIcon);
    if (fIcon == nullptr) return FinishCreate(own, nullptr, false);
    content.contentType = kControlContentIconRef;
    content.u.iconRef = fIcon;
  } else if (builtin == kBuiltinLogoIcon) {
    fIcon = RegisterLogoIcon();
    if (fIcon == nullptr) return FinishCreate(own, nullptr, false);
    const int16_t centreH = static_cast<int16_t>((fBounds.left + fBounds.right) / 2);
    const int16_t centreV = static_cast<int16_t>((fBounds.top + fBounds.bottom) / 2);
    fBounds.left = static_cast<int16_t>(centreH - kLogoHalfWidth);
    fBounds.top = static_cast<int16_t>(centreV - kLogoTopAboveCentre);
    fBounds.right = static_cast<int16_t>(fBounds.left + kLogoSize);
    fBounds.bottom = static_cast<int16_t>(fBounds.top + kLogoSize);
    content.contentType = kControlContentIconRef;
    content.u.iconRef = fIcon;
  } else {
    return FinishCreate(own, nullptr, false);
  }
  ControlRef icon = nullptr;
  CreateIconControl(GetWindow(), &fBounds, &content, true, &icon);
  return FinishCreate(own, icon, false);
}

IconRef CVroIcon::RegisterLogoIcon() {
  // Opening the icon's resource file can change the current one, so it is noted here and put back
  // on every path, failures included.
  const SInt16 remembered = CurResFile();
  IconRef icon = nullptr;
  CFStringRef identifier =
      CFStringCreateWithCString(nullptr, kLogoIconBundleIdentifier, kCFStringEncodingUTF8);
  CFBundleRef bundle =
      identifier != nullptr ? CFBundleGetBundleWithIdentifier(identifier) : nullptr;
  if (identifier != nullptr) CFRelease(identifier);
  CFURLRef url = bundle != nullptr
                     ? CFBundleCopyResourceURL(bundle, CFSTR("Mendrel"), CFSTR("rsrc"), nullptr)
                     : nullptr;
  FSRef file{};
  FSSpec spec{};
  // The registration call takes an FSSpec, so the URL is turned into an FSRef and that into the
  // spec; a failure at either step leaves the icon null.
  if (url != nullptr && CFURLGetFSRef(url, &file) &&
      FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) == noErr) {
    RegisterIconRefFromResource(kLogoIconCreator, kLogoIconType, &spec, kBuiltinLogoIcon, &icon);
  }
  if (url != nullptr) CFRelease(url);
  UseResFile(remembered);
  return icon;
}

}  // namespace velto::tolv
