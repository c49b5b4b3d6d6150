# `make test`: install what is missing, build with the sanitizers in out/, run every test
#              (as root: the permission tests once more as an unprivileged user),
#              then every fuzz target for a bounded time (scripts/run-fuzzers, clang build in out/fuzz),
#              and check that the run left no shared-memory object (scripts/check-shared-objects).
# `make check-includes`: every file of the programs and libraries compiled without the
#              precompiled headers, each alone (scripts/check-includes: with clang when it is
#              installed, tree in out/nopch;
#              scripts/check-includes --all adds the tests' files).
# `make run`:  install what is missing, build optimised in out/release/, start the main program.
# `make run-check`: what CI checks of `make run`, and what to run on a machine without a
#              display: the release tree configured as `make release` configures it and built
#              whole there, as `make run` builds it (every program, the libraries the programs
#              load by name, the installation with its shared folders recorded by Yonpath), and
#              the workbench started once on Qt's offscreen platform, ending itself once its
#              main window is shown (scripts/run-main --check).
JOBS ?= $(shell nproc)
# RECIPE_TIMES=FILE: each recipe line's wall time appended to FILE (scripts/timed-shell).
ifdef RECIPE_TIMES
SHELL := $(CURDIR)/scripts/timed-shell
export RECIPE_TIMES
endif
# UNITY_SIZE=N: files of one folder compiled together (0: the whole folder;
# CI's cold build). Takes effect when a tree is configured.
CMAKE_COMMON = -G Ninja $(if $(UNITY_SIZE),-DVELMORA_UNITY_SIZE=$(UNITY_SIZE))

.PHONY: all deps configure build test check-includes run run-check release clean

all: build

deps:
	@scripts/install-deps

out/build.ninja: | deps
	cmake -S . -B out $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON

configure: deps out/build.ninja

build: configure
	cmake --build out -j $(JOBS)

# The mark of this run's shared objects: every name its programs and tests
# make carries it, and the run ends by looking for what is left of them.
TEST_RUN := $(shell od -An -N4 -tx4 /dev/urandom | tr -d ' \n')
# The sanitizer options of every test run, and the run's mark.
TEST_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  VELMORA_OBJECT_RUN=$(TEST_RUN)
# A part of the run that fails still has its leftovers removed.
AND_CLEAN = || { $(CURDIR)/scripts/check-shared-objects $(TEST_RUN); exit 1; }

# Run as root, the tests that skip as root run once more as an unprivileged
# user (scripts/run-unprivileged; nothing for any other user). A failed run
# ends with what each failed test said of its failure (scripts/test-failures).
test: build
	cd out && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) --timeout 300 \
	  || { $(CURDIR)/scripts/test-failures Testing/Temporary/LastTest.log; \
	       $(CURDIR)/scripts/check-shared-objects $(TEST_RUN); exit 1; }
	$(TEST_ENV) JOBS=$(JOBS) scripts/run-unprivileged out $(AND_CLEAN)
	VELMORA_OBJECT_RUN=$(TEST_RUN) JOBS=$(JOBS) scripts/run-fuzzers $(AND_CLEAN)
	scripts/check-shared-objects $(TEST_RUN)

check-includes: deps
	JOBS=$(JOBS) scripts/check-includes out/nopch

out/release/build.ninja: | deps
	cmake -S . -B out/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF

release: deps out/release/build.ninja
	cmake --build out/release -j $(JOBS)

run: release
	@scripts/run-main out/release

# The whole release tree, as `make run` builds it: a break that only the
# release flags show fails here, in whatever program or library it is.
run-check: deps out/release/build.ninja
	cmake --build out/release -j $(JOBS)
	scripts/run-main --check out/release

clean:
	rm -rf out
