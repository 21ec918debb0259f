# Brickyard's front door: make run, make test, make bench; make install, make package.
#   make run        build the editor's programs (build/release, linked in build/bin) and open
#                   the editor on a copy of samples/
#   make test       the sanitized build (build/asan) and every test
#   make bench      the benchmarks
#   make install    install the release build into PREFIX (default /usr/local); DESTDIR stages
#   make package    the Debian package build/release/brickyard_VERSION_ARCH.deb
#   make windows-build  the Windows programs, cross-built with MinGW-w64 (build/windows/release)
#   make test-windows   that build's tests under Wine, with a virtual X display
#   make windows        the Windows zip and installer in build/windows/ (packaging/windows)
#   make test-windows-installer  the installer, the installed programs, the uninstaller under Wine
#   make lint       clang-format's check, clang-tidy and the page's lint (scripts/run-lint)
#   make web, make serve-web, make fuzz, make format, make clean
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build/release
TEST_BUILD ?= build/asan
CMAKE_FLAGS ?=
WEB_BUILD ?= build/web
WEB_PORT ?= 8000
PREFIX ?= /usr/local
DESTDIR ?=
# Debian's emscripten runs its JavaScript tools with the system's node modules.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}

.PHONY: windows-configure windows-build test-windows all run test test-configure lint bench fuzz \
        coverage deps clean format web serve-web web-dist install package

all: $(BUILD)/.configured
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

$(BUILD)/.configured: CMakeLists.txt
	@scripts/install-deps desktop
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	@touch $@

# Only the designer's programs: the window host (when SDL2 was found), the headless host and
# the level tool, linked into build/bin by run-editor; the tests, benchmarks and fuzz seeds
# wait for make test, bench and fuzz.
run: $(BUILD)/.configured
	cmake --build $(BUILD) -j $(JOBS) --target brickyard-headless brickyard-level \
	  $$(ninja -C $(BUILD) -t targets all | grep -q '^brickyard: ' && echo brickyard)
	@scripts/run-editor $(BUILD)

# The programs, samples, manual, man pages, desktop entry and icons under $(DESTDIR)$(PREFIX).
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# CPack's DEB generator; dpkg-shlibdeps finds the package's dependencies.
package: all
	@scripts/install-deps package
	cd $(BUILD) && cpack

# The sanitized build that make test builds, make fuzz's soak runs in and make lint's
# clang-tidy takes its compile database from.
test-configure:
	@scripts/install-deps all
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBRICKYARD_SANITIZE=ON -DBRICKYARD_WERROR=ON $(CMAKE_FLAGS)

test: test-configure
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest -j $(JOBS) --output-on-failure

# The Windows cross build: SDL2, libpng and GoogleTest cross-built once into
# $(WINDOWS_DIR)/deps, then the programs and the tests with cmake/mingw-w64.cmake.
WINDOWS_DIR ?= build/windows
WINDOWS_BUILD ?= $(WINDOWS_DIR)/release
windows-configure:
	@scripts/install-deps windows
	JOBS=$(JOBS) scripts/windows-deps $(WINDOWS_DIR)
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DBRICKYARD_WINDOWS_DIR=$(abspath $(WINDOWS_DIR)) -DCMAKE_BUILD_TYPE=Release \
	  -DBRICKYARD_WERROR=ON $(CMAKE_FLAGS)

windows-build: windows-configure
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The long soak, then each fuzz target for FUZZ_SECONDS (findings fail the run), ending with
# the fuzz targets' table.
FUZZ_SECONDS ?= 60
SOAK_KEYS ?= 1000000
fuzz: test-configure
	cmake --build $(TEST_BUILD) -j $(JOBS) --target soak_test
	BRICKYARD_SOAK_KEYS=$(SOAK_KEYS) $(TEST_BUILD)/tests/soak_test
	scripts/run-fuzz $(FUZZ_SECONDS)

# A coverage report (not part of make test): a gcc --coverage build in $(COVERAGE_BUILD),
# the suite and the fuzz corpora, gcovr's report in $(COVERAGE_BUILD)/report/.
COVERAGE_BUILD ?= build/coverage
coverage:
	@scripts/install-deps coverage
	scripts/run-coverage $(COVERAGE_BUILD) $(JOBS)

# The editor in the browser: $(WEB_BUILD)/index.html with brickyard.js, .wasm and .data,
# the library check, the service worker and the rest of the page's files.
web: $(WEB_BUILD)/.configured
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

$(WEB_BUILD)/.configured: CMakeLists.txt hosts/web/CMakeLists.txt
	@command -v emcmake >/dev/null || scripts/install-deps all
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" $(CMAKE_FLAGS)
	@touch $@

# The page in one file, $(WEB_BUILD)/brickyard-VERSION.html, to download and double-click, and
# the page ready for any static web host, $(WEB_BUILD)/brickyard-web-VERSION.zip.
web-dist: web
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) --target web-dist

serve-web: web
	@echo "Brickyard in the browser: http://127.0.0.1:$(WEB_PORT)/  (Ctrl+C stops the server)"
	python3 hosts/web/serve.py $(WEB_PORT) $(WEB_BUILD)

bench: all
	@scripts/run-bench $(BUILD)

# The C++ as make lint's check wants it (Debian's clang-format 14; scripts/install-deps lint).
format:
	clang-format-14 -i $$(git ls-files '*.cpp' '*.h')

# Every check runs and says what it found; the compile database is the test build's.
lint: test-configure
	cmake --build $(TEST_BUILD) --target brickyard_version_header
	scripts/run-lint $(TEST_BUILD) $(JOBS)

clean:
	rm -rf build

# ---- Windows packages -------------------------------------------------------------------
# make windows: the programs of the cross build (as make windows-build configures it), then
# $(WINDOWS_DIR)/brickyard-VERSION-win64.zip and $(WINDOWS_DIR)/brickyard-VERSION-win64-setup.exe
# (packaging/windows).
# make test-windows-installer: the installer run silently under Wine, the installed
# headless host saving levels, the uninstaller leaving only what the user made.
.PHONY: windows test-windows-installer

# The programs alone are built for the packages, not the tests.
windows: windows-configure
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows-packages

test-windows-installer: windows
	tests/windows/installer.sh $(WINDOWS_DIR) .

# make test-windows: the installer's test, then every test of the suite that does not need
# Linux itself, under Wine on a virtual X display; the desktop window test compares the
# Windows window with the Linux headless host. One step after another, under make -j too:
# the prerequisites form one chain, and the recipe builds the rest of the Windows build and
# the Linux headless host only after the packages are made (one ninja at a time in a folder).
test-windows: test-windows-installer
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	$(MAKE) --no-print-directory $(BUILD)/.configured
	cmake --build $(BUILD) -j $(JOBS) --target brickyard-headless
	scripts/run-windows-tests $(WINDOWS_BUILD) $(WINDOWS_DIR) $(abspath $(BUILD))/brickyard-headless $(JOBS)
