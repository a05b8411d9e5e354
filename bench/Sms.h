#pragma once

namespace pelmar::bench {

// "sms [CARDS]": the SMS campaign of a generated company of that many cards (14,000 by default,
// some 10,000 valid mobile numbers) into a sendsms endpoint on loopback that accepts every
// message at once, and then through a Kannel gateway with a fake SMS centre. Prints messages a
// second for each.
int measureSms(int cards);

}  // namespace pelmar::bench
