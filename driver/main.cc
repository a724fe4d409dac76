// trisk: unequal-group analysis by unweighted means (being built).
#include <cstdio>

int main() {
  std::fputs("USAGE:  trisk  DataFile  [LogFile  [OutFilesName]] [-jkn] [-debug]\n", stderr);
  return 1;
}
