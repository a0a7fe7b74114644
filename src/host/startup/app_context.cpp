/*
 * Fills the context from the identity constants and from pointers to the embedded assets and icon,
 * which it does not own; the window settings keep their defaults.
 */
#include "host/startup/app_context.h"

#include "host/window/window_icon.h"
#include "identity.h"

namespace quillory {

AppContext build_app_context() {
  AppContext ctx;
  ctx.product_name = identity::kProductName;
  ctx.version = identity::kVersion;
  ctx.identifier = identity::kIdentifier;
  ctx.description = identity::kDescription;
  ctx.authors = identity::kAuthors;
  ctx.assets = &AssetIndex::embedded();
  ctx.icon_rgba = &window_icon_rgba();
  return ctx;
}

}  // namespace quillory
