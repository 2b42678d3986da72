// Shared pieces of the alg3 tests: a recording strategy, a scripted framework,
// an oracle over a value pattern, and reading back a report file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/GridFunctions.h"
#include "core/Alg3Module.h"
#include "platform/TextFile.h"

inline TPoint Pt(std::int32_t x, std::int32_t y) {
  TPoint p;
  p.Assign(x, y);
  return p;
}

// Built by appending: GCC 12 at -O3 takes "(" + std::string for an overlapping
// copy (a -Wrestrict false positive, which -Werror would make a failed build).
inline std::string Str(TPoint p) {
  std::string s = "(";
  s += std::to_string(p.X);
  s += ", ";
  s += std::to_string(p.Y);
  s += ")";
  return s;
}

struct AppealRecord {
  TPoint point;
  bool target;
  bool value;
  bool operator==(const AppealRecord& o) const {
    return IsEqual(point, o.point) && target == o.target && value == o.value;
  }
};

inline std::ostream& operator<<(std::ostream& os, const AppealRecord& r) {
  return os << Str(r.point) << (r.target ? " oracle " : " cone ") << (r.value ? 0 : 1);
}

struct Quadruple {
  TPoint R0, R1, R2, R3;
  bool operator==(const Quadruple& o) const {
    return IsEqual(R0, o.R0) && IsEqual(R1, o.R1) && IsEqual(R2, o.R2) && IsEqual(R3, o.R3);
  }
};

inline std::ostream& operator<<(std::ostream& os, const Quadruple& q) {
  return os << "R0=" << Str(q.R0) << " R1=" << Str(q.R1) << " R2=" << Str(q.R2) << " R3=" << Str(q.R3);
}

struct StepRecord {
  Quadruple before, after;
  bool done;
  std::size_t appealsBefore, appealsAfter;  // indexes into the appeal record
};

// The third algorithm with every appeal and every parallelogram step recorded.
class RecordingAlg3 : public TAlg3 {
 public:
  std::vector<AppealRecord> appeals;
  std::vector<StepRecord> steps;
  int onEndCalls = 0;
  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override {
    appeals.push_back({Point, TargetAppeal, Value});
  }
  void Parallehedron(TPoint& R0, TPoint& R1, TPoint& R2, TPoint& R3, bool& AlgDone) override {
    StepRecord s;
    s.before = {R0, R1, R2, R3};
    s.appealsBefore = appeals.size();
    TAlg3::Parallehedron(R0, R1, R2, R3, AlgDone);
    s.after = {R0, R1, R2, R3};
    s.done = AlgDone;
    s.appealsAfter = appeals.size();
    steps.push_back(s);
  }
  void OnEnd() override {
    ++onEndCalls;
    TAlg3::OnEnd();
  }
};

// The framework with a fixed list of appeals as its strategy.
class ScriptedAlg : public TDecipheringAlg {
 public:
  std::vector<TPoint> script;
  std::vector<AppealRecord> appeals;
  bool Run() override {
    for (TPoint p : script) static_cast<void>(Appeal(p));
    const bool result = !AlgTerminated;
    OnEnd();
    return result;
  }
  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override {
    appeals.push_back({Point, TargetAppeal, Value});
  }
};

// Answers from a value pattern on the grid; points off the grid are a test failure.
class PatternOracle : public TOracle {
 public:
  PatternOracle(std::int32_t k1, std::int32_t k2, const GridFunction& f) : k1_(k1), k2_(k2), f_(&f) {}
  bool Answer(TPoint p) override {
    ++calls;
    if (p.X < 0 || p.Y < 0 || p.X >= k1_ || p.Y >= k2_) {
      ADD_FAILURE() << "the oracle was asked off the grid at " << Str(p);
      return true;
    }
    const bool v = f_->ValueZero(k1_, p.X, p.Y);
    if (hook) hook(p, v);
    return v;
  }
  int calls = 0;
  std::function<void(TPoint, bool)> hook;

 private:
  std::int32_t k1_, k2_;
  const GridFunction* f_;
};

// A function that answers with a callable.
class FnOracle : public TOracle {
 public:
  explicit FnOracle(std::function<bool(TPoint)> f) : f_(std::move(f)) {}
  bool Answer(TPoint p) override {
    ++calls;
    return f_(p);
  }
  int calls = 0;

 private:
  std::function<bool(TPoint)> f_;
};

// True when the found function has the value of the pattern at every grid point.
inline bool AgreesOnGrid(const TThresholdFunction& fn, std::int32_t k1, std::int32_t k2,
                         const std::function<bool(std::int32_t, std::int32_t)>& zero) {
  for (std::int32_t y = 0; y < k2; ++y) {
    for (std::int32_t x = 0; x < k1; ++x) {
      const std::int64_t v = static_cast<std::int64_t>(fn.A) * x + static_cast<std::int64_t>(fn.B) * y;
      if ((v <= fn.C) != zero(x, y)) return false;
    }
  }
  return true;
}

// A report file in the test's temporary directory, read back as bytes.
class ReportFile {
 public:
  ReportFile() {
    path_ = testing::TempDir() + "alg3_report_" + std::to_string(::getpid()) + "_" +
            std::to_string(counter_++) + ".txt";
    EXPECT_EQ(text.Rewrite(path_), 0);
  }
  ~ReportFile() { std::remove(path_.c_str()); }
  std::string Bytes() {
    text.Close();
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TText text;

 private:
  std::string path_;
  static inline int counter_ = 0;
};
