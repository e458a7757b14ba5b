# The two commands a new user needs: `make run` and `make test`.
# Each installs what is missing (Debian 12), configures, builds, and runs.

BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

RUN_PACKAGES = build-essential cmake pkg-config libfreetype-dev libfontconfig-dev libpng-dev \
               libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-xinerama0-dev libxcb-xkb-dev libxkbcommon-x11-dev \
               libxcb-ewmh-dev libxcb-icccm4-dev libxcb-xrm-dev libxcb-cursor-dev \
               libwayland-dev wayland-protocols libxkbcommon-dev \
               binutils-mingw-w64-i686 fonts-ipafont-gothic
TEST_PACKAGES = $(RUN_PACKAGES) libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils \
                libx11-dev libxext-dev libxtst-dev libxcb-xtest0-dev libxcb-xfixes0-dev adwaita-icon-theme time strace \
                xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils openbox \
                desktop-file-utils appstream file man-db ccache fonts-dejavu-core \
                sway grim wtype libdbus-1-dev dbus-daemon wmctrl
# KWin, the second compositor the tests run on, and the X11 window managers
# the program is tried under (marco needs MATE's settings schemas), installed
# without what they only recommend: with them they bring whole desktops.
TEST_PACKAGES_NO_RECOMMENDS = kwin-wayland plasma-wayland-protocols \
                              mutter kwin-x11 xfwm4 marco mate-settings-daemon-common metacity i3-wm fluxbox \
                              icewm awesome picom
# The package: dpkg-shlibdeps computes its dependencies; deb-check also
# lints it and tries it on an X server.
DEB_PACKAGES = $(RUN_PACKAGES) dpkg-dev file
DEB_CHECK_PACKAGES = $(DEB_PACKAGES) lintian xvfb xdotool x11-utils
# libFuzzer comes with clang's run-time libraries, a package of its own on Debian 12.
FUZZ_PACKAGES = $(RUN_PACKAGES) clang-14 libclang-rt-14-dev
VALGRIND_PACKAGES = $(TEST_PACKAGES) valgrind

DEB_DIR ?= build-deb
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
# A compiler cache where one is installed: a second build of the same sources is a lookup.
LAUNCHER = $$(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The build directory with the tests and benchmarks, as test, soak and valgrind need it.
CONFIGURE_TESTED = cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON $(LAUNCHER)

.PHONY: run test build deps-run deps-test configure bench clean install uninstall deb deb-check soak fuzz valgrind

run: deps-run build
	./$(BUILD_DIR)/velmora

# Each target says what it needs configured: a build directory that `make run`
# configured without tests must not pass for a tested one.
# The sanitized run unwinds allocations slowly: only that unwinder reaches
# through libraries built without frame pointers, where tests/lsan.supp looks.
test: deps-test
	$(CONFIGURE_TESTED)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j 1
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF $(LAUNCHER)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j 1

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF

bench: deps-test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	./$(BUILD_DIR)/bench/repaint_bench
	bench/startup_time.sh $(BUILD_DIR)/velmora
	bench/wayland_startup_time.sh $(BUILD_DIR)/velmora
	bench/round_trips.sh $(BUILD_DIR)/velmora

# Installs the program, its desktop entry, icons, manual page and metadata
# under PREFIX (and DESTDIR, for a staged install).
install: deps-run configure
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Removes what the last `make install` from BUILD_DIR put in place, by the
# list of files CMake wrote as it installed them; a staged install is
# removed with the same DESTDIR.
uninstall:
	tools/uninstall.sh $(BUILD_DIR)/install_manifest.txt

# velmora_<version>_<arch>.deb in DEB_DIR, built with Debian's hardening flags.
deb: deps-deb
	cmake -S . -B $(DEB_DIR) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF \
		-DCMAKE_INSTALL_PREFIX=/usr $(LAUNCHER) \
		-DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(DEB_DIR) -j $(JOBS)
	cd $(DEB_DIR) && cpack -G DEB

# lintian, then (as root) dpkg -i, the installed program under Xvfb, dpkg -r.
deb-check: deb
	@tools/ensure_packages.sh $(DEB_CHECK_PACKAGES)
	tools/check_deb.sh $$(ls $(DEB_DIR)/velmora_*.deb | tail -1)

# The day-long soak: 24 virtual hours of refreshes, 100,000 random events.
# SEED picks the run; a failing run is repeated with the seed it printed.
SEED ?= $(shell date +%s)
soak: deps-test
	$(CONFIGURE_TESTED)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target soak_tests
	VELMORA_SOAK_REFRESHES=17280 VELMORA_SOAK_EVENTS=100000 VELMORA_SOAK_SEED=$(SEED) ./$(BUILD_DIR)/tests/soak_tests

# The readers of untrusted bytes under libFuzzer, FUZZ_SECONDS each.
fuzz: deps-fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF $(LAUNCHER)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	tools/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# The end-to-end tests with the program under valgrind's memory checker.
valgrind: deps-valgrind
	$(CONFIGURE_TESTED)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora e2e_tests
	cd $(BUILD_DIR) && VELMORA_E2E_WRAPPER="$(CURDIR)/tools/valgrind_wrapper.sh" ctest --output-on-failure -j 1 -L e2e

deps-run:
	@tools/ensure_packages.sh $(RUN_PACKAGES)

deps-test:
	@tools/ensure_packages.sh $(TEST_PACKAGES)
	@tools/ensure_packages.sh --no-install-recommends $(TEST_PACKAGES_NO_RECOMMENDS)

deps-deb:
	@tools/ensure_packages.sh $(DEB_PACKAGES)

deps-fuzz:
	@tools/ensure_packages.sh $(FUZZ_PACKAGES)

deps-valgrind:
	@tools/ensure_packages.sh $(VALGRIND_PACKAGES)
	@tools/ensure_packages.sh --no-install-recommends $(TEST_PACKAGES_NO_RECOMMENDS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(DEB_DIR) $(FUZZ_DIR)
