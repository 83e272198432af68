#pragma once

namespace wizard {

// Makes the respondent page and the seven question pages known to the forms runtime by name.
void registerPages();

} // namespace wizard
