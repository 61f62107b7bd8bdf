# quilvarendos: `make run` to play, `make test` to check everything.
BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_FLAGS ?=

.PHONY: all build run test deps test-deps configure lint format clean install bench

all: build

deps:
	@scripts/deps.sh build

test-deps:
	@scripts/deps.sh test

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: $(BUILD_DIR)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/quilvarendos $(ARGS)

test: test-deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

lint: build
	@scripts/deps.sh lint
	clang-tidy -p $(BUILD_DIR) --quiet $$(git ls-files 'src/*.cpp' | grep -v '^src/platform/web/')
	cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability \
		--inline-suppr --std=c++20 -I src $$(git ls-files 'src/*.cpp' | grep -v '^src/platform/web/')

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR)

# The browser version: build/web/ is a static site (open it over http).
.PHONY: web serve
web:
	@scripts/deps.sh web
	src/platform/web/build.sh $(BUILD_DIR)/web

serve: web
	python3 -m http.server --bind 127.0.0.1 --directory $(BUILD_DIR)/web 8000
