# The link views and their items: resource links, connection plugs, the
# IEC 61499 hardware and link views, the architecture frames and the layer
# bar, and the binding-list editor module.
list(APPEND ZAM_SOURCES
    linkview/Zam_CArchiFrame.cpp linkview/Zam_CArchiFrame.h
    linkview/Zam_CBindingEditor.cpp linkview/Zam_CBindingEditor.h
    linkview/Zam_CFrameArchitecture.cpp linkview/Zam_CFrameArchitecture.h
    linkview/Zam_CGraphConnect.cpp linkview/Zam_CGraphConnect.h
    linkview/Zam_CSetPointLink.cpp linkview/Zam_CSetPointLink.h
    linkview/Zam_CView1499ArchiHard.cpp linkview/Zam_CView1499ArchiHard.h
    linkview/Zam_CViewArchiLink.cpp linkview/Zam_CViewArchiLink.h
    linkview/Zam_DocLinks.cpp
    linkview/Zam_LinkGeometry.cpp linkview/Zam_LinkGeometry.h
    linkview/Zam_LinkQt.h
    linkview/Zam_LinkTexts.cpp linkview/Zam_LinkTexts.h
)
list(APPEND ZAM_TEST_SOURCES
    linkview/tests/ArchiFrameTest.cpp
    linkview/tests/BindingCheckTest.cpp
    linkview/tests/LinkGeometryTest.cpp
    linkview/tests/LargeOpenTest.cpp
    linkview/tests/LinkItemsTest.cpp
    linkview/tests/LinkViewTest.cpp
)
