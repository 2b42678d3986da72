#include "CddFloat.h"

#include <cddlib/setoper.h>
#include <cddlib/cdd_f.h>

namespace cddfloat {

void Init() {
  static bool done = false;
  if (!done) {
    ddf_set_global_constants();
    done = true;
  }
}

bool RunOnly(const std::vector<std::vector<long long>>& A, int n) {
  Init();
  ddf_MatrixPtr m = ddf_CreateMatrix(static_cast<ddf_rowrange>(A.size()), n + 1);
  m->representation = ddf_Inequality;
  m->numbtype = ddf_Real;
  for (std::size_t i = 0; i < A.size(); ++i) {
    ddf_set_d(m->matrix[i][0], 0.0);
    for (int j = 0; j < n; ++j) ddf_set_d(m->matrix[i][j + 1], static_cast<double>(A[i][j]));
  }
  ddf_ErrorType err = ddf_NoError;
  ddf_PolyhedraPtr poly = ddf_DDMatrix2Poly(m, &err);
  const bool ok = err == ddf_NoError && poly != nullptr;
  if (poly != nullptr) ddf_FreePolyhedra(poly);
  ddf_FreeMatrix(m);
  return ok;
}

}  // namespace cddfloat
