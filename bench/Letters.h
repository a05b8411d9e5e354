#pragma once

namespace pelmar::bench {

// "letters [CARDS]": the letters run over a generated company of that many cards (default
// 1,000), first filling and saving the work documents only, then with each one turned into PDF
// by LibreOffice and printed on a CUPS printer of its own. Prints documents a second and how
// many times LibreOffice was started for each.
int measureLetters(int cards);

}  // namespace pelmar::bench
