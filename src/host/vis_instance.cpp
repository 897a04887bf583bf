#include "src/host/vis_instance.h"

VisInstance::VisInstance() = default;

VisInstance::VisInstance(const VisInstance& other)
    : m_layoutDBTemplate(other.m_layoutDBTemplate), m_projectPath(other.m_projectPath) {}

VisInstance& VisInstance::operator=(const VisInstance& other) {
    m_layoutDBTemplate = other.m_layoutDBTemplate;
    m_projectPath = other.m_projectPath;
    return *this;
}

VisInstance::~VisInstance() = default;

CString VisInstance::GetLayoutDBTemplate() {
    return m_layoutDBTemplate;
}

void VisInstance::SetLayoutDBTemplate(const CString& templatePath) {
    m_layoutDBTemplate = templatePath;
}

CString VisInstance::GetLayoutDBName(const CString& projectFileName, const CString& projectFolder) {
    const int dot = projectFileName.Find(u'.');
    if (dot < 0) {
        return CString();
    }
    return projectFolder + projectFileName.Left(dot) + u".VDB";
}
